// The outcome of one command as a value: the files it had to leave out, the steps that failed
// and what the user should know besides. The window shows it as the command's last message.
#pragma once

#include "app/main_view.h"
#include "jobs/job_events.h"

#include <string>
#include <vector>

namespace bk {

// Why a package file was left out of a backup or a restore: the causes the jobs report.
using SkipCause = TJobSkipCause;

struct SkippedFile {
    std::string path; // system (ANSI) text
    SkipCause cause;
};

class CommandReport {
public:
    // How many skipped files the closing message names; the rest are counted.
    static constexpr size_t kNamedSkips = 10;

    void AddSkipped(const SkippedFile& file) { skipped_.push_back(file); }
    // UTF-8 texts, one line each.
    void AddFailure(const std::string& text) { failures_.push_back(text); }
    void AddNotice(const std::string& text) { notices_.push_back(text); }

    const std::vector<SkippedFile>& Skipped() const { return skipped_; }
    const std::vector<std::string>& Failures() const { return failures_; }
    const std::vector<std::string>& Notices() const { return notices_; }

    // Nothing was left out and no step failed.
    bool Complete() const { return skipped_.empty() && failures_.empty(); }

    // The command's last message (UTF-8): the plain completion text for a complete run
    // without notices; otherwise what failed, which files were left out (the first ten by
    // name) and the notices.
    std::string ClosingText() const;
    MessageIcon ClosingIcon() const;

private:
    std::vector<SkippedFile> skipped_;
    std::vector<std::string> failures_;
    std::vector<std::string> notices_;
};

// Why a file was left out, as the closing message and the log say it (UTF-8, in brackets).
const char* SkipCauseText(SkipCause cause);

// The path in UTF-8, for a message.
std::string ShownPath(const std::string& systemPath);

} // namespace bk
