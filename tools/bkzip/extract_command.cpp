// bkzip x: extracts all entries, or those matching masks, below a destination folder.
#include "commands.h"

#include "platform/exceptions.h"

#include <cstdio>

namespace bk::bkzip {
namespace {

// Gives the text appended after the entry name on each skip line; any reason not listed here gets
// plain "skipped".
const char* SkipText(TSkipReason reason) {
    switch (reason) {
    case srBadPassword:
        return "encrypted (not supported), skipped";
    case srNoOverwrite:
        return "exists, not replaced";
    case srCreateError:
        return "cannot be created, skipped";
    default:
        return "skipped";
    }
}

} // namespace

// As in bkzip a, "-jN" is recognised only before the first positional argument.
int ExtractCommand(const std::vector<std::string>& options) {
    int32_t threads = 0;
    std::vector<std::string> arguments;
    for (const std::string& option : options) {
        if (arguments.empty() && ParseThreadsOption(option, threads)) {
            continue;
        }
        arguments.push_back(option);
    }
    if (arguments.size() < 2) {
        std::fputs("usage: bkzip x [-jN] ARCHIVE DESTDIR [MASK...]\n", stderr);
        return kExitUsage;
    }
    const std::string& archive = arguments[0];
    std::vector<std::string> messages;
    int failures = 0;
    std::string current;
    try {
        TUnZipper reader;
        ConfigureReader(reader, archive, messages);
        // Existing files are replaced, stored folders are recreated below the destination, and
        // attributes are kept.
        reader.SetDestDir(SystemPath(arguments[1]));
        reader.RecreateDirs = true;
        reader.OverwriteMode = Always;
        reader.RetainAttributes = true;
        reader.Threads = threads;
        for (size_t i = 2; i < arguments.size(); ++i) {
            reader.FilesList.push_back(SystemPath(arguments[i]));
        }
        // With no masks every entry is extracted; otherwise the masks in FilesList choose the
        // entries.
        reader.DoAll = reader.FilesList.empty();
        // current names the most recently started entry, so an exception can name the entry it
        // stopped in. Before the first entry starts, current is empty and the failure line names
        // only the archive.
        reader.OnStartUnZip = [&current](TObject* sender, int32_t index, std::string&, bool&) {
            current = ListedName(static_cast<TUnZipper*>(sender)->Entry(index));
        };
        ProgressBar progress;
        reader.OnTotalPercentDone = [&progress](TObject*, int32_t percent) {
            progress.Show(percent);
        };
        reader.OnSkippingFile = [&](TObject*, TSkipReason reason, const std::string& name, int32_t,
                                    bool&) {
            // Every skip counts as a failure, so the exit status is 1 even though the other
            // entries are extracted.
            ReportFailure(archive, name + ": " + SkipText(reason));
            ++failures;
        };
        // Engine messages gathered through the reader's sink since the last bad CRC follow the two
        // CRC values after ", ". They are then cleared, so each message appears in only one
        // failure line. The 96-byte buffer holds the fixed text and the two 8-digit values.
        reader.OnBadCRC = [&](TObject* sender, uint32_t computed, uint32_t stored, int32_t index) {
            auto& self = *static_cast<TUnZipper*>(sender);
            char text[96];
            std::snprintf(text, sizeof text, ": damaged data (CRC-32 %08X, expected %08X)%s",
                          computed, stored, messages.empty() ? "" : ", ");
            std::string cause = ListedName(self.Entry(index)) + text;
            for (const std::string& message : messages) {
                cause += message;
            }
            messages.clear();
            ReportFailure(archive, cause);
            ++failures;
        };
        reader.UnZip();
        // Entries lost from a repaired directory also count as failures.
        failures += ReportLostEntries(reader, archive);
    } catch (const Exception& error) {
        ReportFailure(archive,
                      current.empty() ? error.Message() : current + ": " + error.Message());
        return kExitFailure;
    }
    return failures == 0 ? kExitOk : kExitFailure;
}

} // namespace bk::bkzip
