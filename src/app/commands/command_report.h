// The outcome of one command as a value: the files it had to leave out, the steps that failed,
// what the user should know besides, and the lines a listing command prints. The window shows it
// as the command's last message; the command line prints it and makes its exit code of it.
#pragma once

#include "jobs/job_events.h"
#include "language/language.h"

#include <string>
#include <vector>

namespace bk {

// How a message looks: the icon of its box.
enum class MessageIcon { Question, Information, Warning, Error };

// What /list found of one installation, as fields (system text but the counts).
struct InstallationFacts {
    std::string name;
    std::string version;
    std::string root;
    std::string packageFolder;
    int packageFiles = 0;
    bool backupExists = false;
    // Local time of the newest backup file, "YYYY-MM-DD hh:mm:ss"; empty without a backup.
    std::string backupTime;
    // Registered packages (both IDEs' lists) whose file is not on this machine.
    int missingPackages = 0;
    // Runtime packages those lists' packages import that Windows will not find where the IDE
    // loads them (one per IDE and name).
    int missingRuntimePackages = 0;
};

// One file /verify checked: whose it is (an installation's name, or "System32" for the system
// folder; system text), its path (system text), whether it is sound, the finding (UTF-8).
struct CheckedFile {
    std::string owner;
    std::string path;
    bool ok = false;
    std::string finding;
};

// One change /diff found: whose it is (system text, as CheckedFile), and the change (UTF-8, as
// the listing line shows it).
struct PreviewedChange {
    std::string owner;
    std::string text;
};

// Why a whole step was left out.
enum class StepSkipCause {
    NoRights, // the folder it writes is not writable for this process (not elevated)
};

// A step left out as a whole: the folder it would have written (system text).
struct SkippedStep {
    std::string path;
    StepSkipCause cause;
};

class CommandReport {
public:
    // How many skipped files the closing message names; the rest are counted.
    static constexpr size_t kNamedSkips = 10;

    void AddSkipped(const TJobSkip& file) { skipped_.push_back(file); }
    // UTF-8 texts, one line each.
    void AddFailure(const std::string& text) { failures_.push_back(text); }
    void AddNotice(const std::string& text) { notices_.push_back(text); }
    // What the user should know that is no warning (when the undone restore was made).
    void AddInformation(const std::string& text) { information_.push_back(text); }
    // A line of what a listing command (list, verify, diff) found, UTF-8.
    void AddLine(const std::string& text) { lines_.push_back(text); }
    // The same findings as fields, for a reader that wants them rather than lines.
    void AddInstallation(const InstallationFacts& facts) { installations_.push_back(facts); }
    void AddCheckedFile(const CheckedFile& file) { checkedFiles_.push_back(file); }
    void AddChange(const PreviewedChange& change) { changes_.push_back(change); }
    // What a restore would leave missing (a package file, a GetIt package): no change.
    void AddFinding(const PreviewedChange& finding) { findings_.push_back(finding); }
    // A step left out as a whole; the command adds its failure text as well.
    void AddSkippedStep(const SkippedStep& step) { skippedSteps_.push_back(step); }
    // An error that stopped the command part way (system text); the steps after it did not run.
    void SetStoppedBy(const std::string& systemText) { stoppedBy_ = systemText; }
    // The command could not do anything at all (a listing that could not be made).
    void MarkNothingDone() { nothingDone_ = true; }
    // The steps the command took, and how many of them failed, as its log has them.
    void CountSteps(int steps, int failed) {
        steps_ = steps;
        failedSteps_ = failed;
    }

    const std::vector<TJobSkip>& Skipped() const { return skipped_; }
    const std::vector<std::string>& Failures() const { return failures_; }
    const std::vector<std::string>& Notices() const { return notices_; }
    const std::vector<std::string>& Information() const { return information_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<InstallationFacts>& Installations() const { return installations_; }
    const std::vector<CheckedFile>& CheckedFiles() const { return checkedFiles_; }
    const std::vector<PreviewedChange>& Changes() const { return changes_; }
    const std::vector<PreviewedChange>& Findings() const { return findings_; }
    const std::vector<SkippedStep>& SkippedSteps() const { return skippedSteps_; }
    const std::string& StoppedBy() const { return stoppedBy_; }
    int Steps() const { return steps_; }
    int FailedSteps() const { return failedSteps_; }
    bool NothingDone() const { return nothingDone_; }

    // Nothing was left out and no step failed.
    bool Complete() const { return skipped_.empty() && failures_.empty(); }

    // The command's last message (UTF-8): the plain completion text for a complete run
    // without notices; otherwise what failed, which files were left out (the first ten by
    // name) and the notices.
    std::string ClosingText() const;
    MessageIcon ClosingIcon() const;

private:
    std::vector<TJobSkip> skipped_;
    std::vector<std::string> failures_;
    std::vector<std::string> notices_;
    std::vector<std::string> information_;
    std::vector<std::string> lines_;
    std::vector<InstallationFacts> installations_;
    std::vector<CheckedFile> checkedFiles_;
    std::vector<PreviewedChange> changes_;
    std::vector<PreviewedChange> findings_;
    std::vector<SkippedStep> skippedSteps_;
    std::string stoppedBy_;
    int steps_ = 0;
    int failedSteps_ = 0;
    bool nothingDone_ = false;
};

// A file left out and why, as the closing message and the log say it: "{1}" names the file.
const TText& SkipCauseText(TJobSkipCause cause);

// The first limit lines, then one counting the rest ({1} of more): a message box taller
// than the screen shows none of its lines.
std::vector<std::string> FirstLinesCounted(const std::vector<std::string>& lines, size_t limit,
                                           const TText& more);

// The path (or a name from a file or a key) in UTF-8 for a message, made printable: a name the
// user is shown acts on no console, window or log. The JSON document keeps its fields as data
// (its writer escapes every control character itself) and takes them as they are.
std::string ShownPath(const std::string& systemPath);

} // namespace bk
