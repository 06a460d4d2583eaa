// The commands that change nothing: list, verify, diff and the preview before a restore. Each
// gives lines for the user to read, and the same findings as fields.
#include "app/backup/backup_check.h"
#include "app/commands/command_run.h"
#include "app/commands/set_settling.h"
#include "app/commands/texts.h"
#include "app/commands/user_folder_steps.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"

#include <exception>

namespace bk {

namespace {

// Reports one checked backup file in four places: a shown line, the checked-file record under
// owner, a log step and, only when the check failed, a failure labelled with the path. A single
// bad file therefore counts against the whole report.
void AddCheckLine(CommandRun& run, const std::string& owner, const std::string& path, bool ok,
                  const std::string& finding) {
    // The path is system text, so it is converted to UTF-8 for the shown line only; the record and
    // the log step keep it as given.
    run.report.AddLine(
        Format(ok ? texts::kCheckOk : texts::kCheckWrong, AnsiToUtf8(path), finding));
    run.report.AddCheckedFile({owner, path, ok, finding});
    run.steps.Record(path, ok, finding);
    if (!ok) {
        run.report.AddFailure(Format(texts::kLabelled, AnsiToUtf8(path), finding));
    }
}

// A place's heading and its changes, as /diff prints them, each change also as a record of its
// owner (system text); how many changes.
size_t AddChanges(CommandReport& report, const std::string& owner, const std::string& title,
                  const std::vector<std::string>& changes) {
    // An empty change list gives one "title: no change" line instead of a heading with nothing
    // below it. The function then returns 0.
    report.AddLine(changes.empty() ? Format(texts::kLabelled, title, Text(texts::kDiffNoChange))
                                   : Format(texts::kHeading, title));
    for (const std::string& line : changes) {
        report.AddLine("  " + line);
        report.AddChange({owner, line});
    }
    return changes.size();
}

// The changes a restore would make to one installation, and to the system folder: a place's
// heading, then its changes (and for an installation what the restore would leave missing,
// which is no change); the count of changes.
size_t AddInstallationChanges(CommandRun& run, CommandReport& report, const TDelphiItem& item,
                              const BackupSet& set) {
    // The folders the restore moves the saved paths and files to open the changes they shape.
    std::vector<std::string> lines = RedirectionLines(run.system, item, set);
    // The redirection lines go first, so they lead the place's changes under the one heading.
    for (std::string& line : run.system.previews.InstallationChanges(item, set)) {
        lines.push_back(std::move(line));
    }
    // The owner stays in system text for the change records, while the shown title is converted to
    // UTF-8.
    const size_t changes =
        AddChanges(report, item.DelphiName(), AnsiToUtf8(item.DelphiName()), lines);
    // Findings print under the same heading but are recorded as findings, not changes, so they
    // never add to the returned count. Preview relies on this split when no change remains.
    for (const std::string& line : run.system.previews.InstallationFindings(
             item, set, run.folder.SystemFolder(), run.imports)) {
        report.AddLine("  " + line);
        report.AddFinding({item.DelphiName(), line});
    }
    // Logs any package files the preview work above could not read.
    run.LogUnreadablePackages();
    return changes;
}

// Compares the backup's system-folder set with this machine's system package folder, under the
// system folder's owner and title.
size_t AddSystemFolderChanges(const CommandRun& run, CommandReport& report) {
    return AddChanges(report, kSystemFolderOwner, Text(texts::kSystemFolderTitle),
                      run.system.previews.SystemFolderChanges(
                          run.folder.SystemFolder(), run.system.packages.SystemPackageFolder()));
}

} // namespace

// Writes a description of each selected installation and a structured record of it, without
// settling or reading any backup set beyond the lookup.
CommandReport Commands::List(const Selection& selection) const {
    CommandRun run(*this, "list");
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        if (item == nullptr) {
            continue;
        }
        run.steps.SetInstallation(item->DelphiName());
        // With a version unusable as a folder name, a set is still looked up under "?", but
        // DescribeInstallation receives null and so sees no backup.
        const bool usable = IsVersionFolderName(item->Version());
        const BackupSet set = folder_.Installation(usable ? item->Version() : "?");
        const size_t missing = system_.checks.MissingPackages(*item).size();
        const size_t runtime = system_.checks.MissingRuntimePackages(*item, "", run.imports).size();
        run.LogUnreadablePackages();
        InstallationDescription description =
            DescribeInstallation(*item, usable ? &set : nullptr, missing);
        // After the count of registered packages without their file, before the backup's line.
        description.lines.insert(description.lines.end() - 1,
                                 Format(texts::kMissingRuntimeCount, std::to_string(runtime)));
        for (const std::string& line : description.lines) {
            run.report.AddLine(line);
        }
        run.report.AddInstallation(
            {item->DelphiName(), item->Version(), InstallationRootOf(item->AppPath()),
             item->BplPath(), static_cast<int>(description.packageFiles), description.backupExists,
             description.backupTime, static_cast<int>(missing), static_cast<int>(runtime)});
        // The log's text is the description's last line without its first two characters, its
        // indent.
        run.steps.Record(item->BplPath(), true,
                         Format(texts::kLogDoneWith, description.lines.back().substr(2)));
    }
    return run.Finish();
}

CommandReport Commands::Verify(const Selection& selection) const {
    CommandRun run(*this, "verify");
    // The selected sets are settled first; if that fails, nothing is verified and the report is
    // marked nothing done.
    if (!SettleSelectedSets(run, selection)) {
        run.report.MarkNothingDone();
        return run.Finish();
    }
    for (int i = 0; i < selection.Count(); ++i) {
        const TDelphiItem* item = selection.Selected(i);
        // Unlike Preview, an unusable version is skipped here without any line.
        if (item == nullptr || !IsVersionFolderName(item->Version())) {
            continue;
        }
        run.steps.SetInstallation(item->DelphiName());
        run.report.AddLine(Format(texts::kHeading, AnsiToUtf8(item->DelphiName())));
        for (const FileCheck& check : VerifyBackup(folder_.Installation(item->Version()), *item)) {
            AddCheckLine(run, item->DelphiName(), check.path, check.ok, check.finding);
        }
    }
    run.steps.SetInstallation(kSystemFolderLogName);
    // The system folder is checked once, after every installation; its heading appears only when
    // the check yields files.
    const std::vector<FileCheck> system = VerifySystemBackup(folder_.SystemFolder());
    if (!system.empty()) {
        run.report.AddLine(Format(texts::kHeading, Text(texts::kSystemFolderTitle)));
        for (const FileCheck& check : system) {
            AddCheckLine(run, kSystemFolderOwner, check.path, check.ok, check.finding);
        }
    }
    return run.Finish();
}

CommandReport Commands::Diff(const TDelphiItem& item) const {
    CommandRun run(*this, "diff");
    run.steps.SetInstallation(item.DelphiName());
    CommandReport& report = run.report;
    // A bad version is reported and returned as it stands, without settling the set or going
    // through Finish.
    if (!IsVersionFolderName(item.Version())) {
        report.MarkNothingDone();
        report.AddLine(
            Format(texts::kBadVersion, ShownPath(item.DelphiName()), ShownPath(item.Version())));
        return std::move(report);
    }
    if (!SettleInstallationSet(run, item)) {
        report.MarkNothingDone();
        return run.Finish();
    }
    const BackupSet set = folder_.Installation(item.Version());
    size_t changes = 0;
    // Both parts share one try. An error discards everything added so far and leaves a fresh
    // report holding just the error line, marked nothing done.
    try {
        changes = AddInstallationChanges(run, report, item, set);
        changes += AddSystemFolderChanges(run, report);
    } catch (const std::exception& error) {
        report = CommandReport();
        report.AddLine(Format(texts::kErrorLine, AnsiToUtf8(error.what())));
        run.steps.Record(set.Folder(), false, Format(texts::kLogFailed, AnsiToUtf8(error.what())));
        report.MarkNothingDone();
        return std::move(report);
    }
    // The logged count covers the installation's changes plus the system folder's; findings are
    // not counted.
    run.steps.Record(set.Folder(), true, Format(texts::kLogChanges, std::to_string(changes)));
    return run.Finish();
}

CommandReport Commands::Preview(const Selection& selection) const {
    CommandRun run(*this, "preview");
    CommandReport& report = run.report;
    if (!SettleSelectedSets(run, selection)) {
        report.MarkNothingDone();
        return run.Finish();
    }
    // A refused installation counts as something to show: the restore names it too.
    size_t shown = 0;
    // where follows the folder the current step works on, so that a failure is logged against it.
    // It starts at the backup root, becomes each installation's set folder, then the system
    // folder's.
    std::string where = folder_.Root();
    try {
        const int count = selection.Count();
        for (int i = 0; i < count; ++i) {
            const TDelphiItem* item = selection.Selected(i);
            if (item == nullptr) {
                continue;
            }
            run.steps.SetInstallation(item->DelphiName());
            // Like the restore, this names an installation it would refuse. Counting it in shown
            // keeps the report from being treated as "nothing would change".
            if (!IsVersionFolderName(item->Version())) {
                report.AddLine(Format(texts::kBadVersion, ShownPath(item->DelphiName()),
                                      ShownPath(item->Version())));
                ++shown;
                continue;
            }
            const BackupSet set = folder_.Installation(item->Version());
            // The restore names it too, and restores nothing of it.
            if (!system_.store.HasBackup(set)) {
                report.AddLine(Format(texts::kNoBackupToRestore, ShownPath(item->DelphiName())));
                ++shown;
                continue;
            }
            where = set.Folder();
            const size_t changes = AddInstallationChanges(run, report, *item, set);
            run.steps.Record(where, true, Format(texts::kLogChanges, std::to_string(changes)));
            // Only real changes add to shown here, never findings.
            shown += changes;
        }
        run.steps.SetInstallation(kSystemFolderLogName);
        where = folder_.SystemFolder().Folder();
        const size_t changes = AddSystemFolderChanges(run, report);
        run.steps.Record(where, true, Format(texts::kLogChanges, std::to_string(changes)));
        shown += changes;
    } catch (...) {
        const std::string error = CurrentErrorText();
        run.steps.Record(where, false, Format(texts::kLogFailed, AnsiToUtf8(error)));
        report = CommandReport();
        report.AddFailure(AnsiToUtf8(error));
        report.SetStoppedBy(error);
        report.MarkNothingDone();
    }
    // When nothing would change, the report is rebuilt from its findings alone, as information
    // grouped under owner headings. For example, findings (A:x), (A:y), (B:z) give heading A, x,
    // y, then heading B, z. The empty starting owner makes the first finding always open a
    // heading.
    if (shown == 0 && !report.NothingDone()) {
        // Nothing would change; what a restore would leave missing is still worth telling.
        const std::vector<PreviewedChange> findings = report.Findings();
        report = CommandReport();
        std::string owner;
        for (const PreviewedChange& finding : findings) {
            if (finding.owner != owner || owner.empty()) {
                owner = finding.owner;
                report.AddInformation(Format(texts::kHeading, ShownPath(owner)));
            }
            report.AddInformation("  " + finding.text);
        }
    }
    // Every path through the try block ends here, so the run is always finished.
    return run.Finish();
}

// An unusable version returns false before the store is asked.
bool Commands::IsBackedUp(const TDelphiItem& item) const {
    return IsVersionFolderName(item.Version()) &&
           system_.store.HasBackup(folder_.Installation(item.Version()));
}

} // namespace bk
