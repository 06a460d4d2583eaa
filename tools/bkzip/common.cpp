// The pieces bkzip's commands share: reader set-up, failure lines, names, the progress bar.
#include "commands.h"

#include "platform/console.h"
#include "zip/archive_test.h"

#include <algorithm>
#include <cstdio>

namespace bk::bkzip {

void ReportFailure(const std::string& archive, const std::string& cause) {
    std::fprintf(stderr, "bkzip: %s: %s\n", archive.c_str(), cause.c_str());
}

std::string SystemPath(const std::string& argument) {
    std::string path = argument;
    // Only '/' is rewritten; drive letters, dots and relative parts stay as written.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void ConfigureReader(TUnZipper& reader, const std::string& archive,
                     std::vector<std::string>& messages) {
    reader.DoProcessMessages = false;
    reader.IncompleteZipMode = izAssumeNotAZip;
    // The sink holds a reference to messages, so the vector must outlive every use of the reader.
    // Both callers declare it before the reader.
    reader.OnHandleMessage = [&messages](TObject*, int32_t, const std::string& text,
                                         const std::string&, uint32_t, int32_t& result) {
        messages.push_back(text);
        result = 1; // OK; a yes/no question is never asked, overwriting is decided up front
    };
    reader.SetZipName(SystemPath(archive));
}

int ReportLostEntries(const TUnZipper& reader, const std::string& archive) {
    for (const std::string& name : reader.LostEntries) {
        ReportFailure(archive, ListedName(name) + ": " + kLostEntryCause);
    }
    return static_cast<int>(reader.LostEntries.size());
}

std::string ListedName(std::string fullName) {
    std::replace(fullName.begin(), fullName.end(), '\\', '/');
    return fullName;
}

bool ParseThreadsOption(const std::string& argument, int32_t& threads) {
    // The option is "-j" followed by one or two characters, so N runs from 1 to 99. "-j100" or
    // "-jx" returns false, and the caller then treats the argument like any other.
    if (argument.size() < 3 || argument.compare(0, 2, "-j") != 0 || argument.size() > 4) {
        return false;
    }
    int32_t value = 0;
    for (size_t i = 2; i < argument.size(); ++i) {
        if (argument[i] < '0' || argument[i] > '9') {
            return false;
        }
        value = value * 10 + (argument[i] - '0');
    }
    // "-j0" and "-j00" are rejected here.
    if (value < 1) {
        return false;
    }
    threads = value;
    return true;
}

std::string ListedName(const TZipHeaderInfo& entry) {
    return ListedName(entry.FullName());
}

// Whether the bar is drawn is decided once, at construction.
ProgressBar::ProgressBar() : enabled_(StandardErrorIsTerminal()) {}

ProgressBar::~ProgressBar() {
    if (enabled_ && shown_ >= 0) {
        // The line is cleared only if a bar was drawn. A carriage return and an
        // erase-to-end-of-line sequence leave the cursor at the start of an empty line for
        // whatever is printed next.
        std::fputs("\r\033[K", stderr);
    }
}

void ProgressBar::Show(int32_t percent) {
    // A repeated percentage prints nothing, so a stream of equal values costs no output.
    if (!enabled_ || percent == shown_) {
        return;
    }
    shown_ = percent;
    constexpr int kWidth = 40;
    // The percentage is scaled to 40 cells with integer division: 50 fills 20 and 99 fills 39. The
    // precision takes that many '#' characters from the literal, and the width pads the rest with
    // spaces.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                 kWidth - filled, "", percent);
    std::fflush(stderr);
}

} // namespace bk::bkzip
