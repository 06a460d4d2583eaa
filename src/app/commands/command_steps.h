// The steps and checks more than one command takes, each on the run it belongs to: it logs the
// step in the run's log and says in the run's report what it left out or what failed.
#pragma once

#include "app/backup/archive_entries.h"
#include "app/backup/package_files.h"
#include "app/commands/command_run.h"
#include "catalogue/delphi_item.h"
#include "catalogue/saved_setup.h"
#include "jobs/archive_job.h"
#include "language/language.h"

#include <optional>
#include <string>
#include <vector>

namespace bk {

// Checks that leave a step out, and say so in the report, rather than let it act on the wrong
// place: a version text that cannot name a folder inside the backup folder, a package folder
// that is not a full path (empty, relative, or below the current drive's root), and an
// installation's package folder that is a drive root, a share or inside Windows, or one whose
// setting holds a name that could not be expanded (that platform's step only).
bool VersionFolderAccepted(CommandRun& run, const TDelphiItem& item);
bool PackageFolderAccepted(CommandRun& run, const std::string& owner, const std::string& folder);
bool InstallationPackageFolderAccepted(CommandRun& run, const TDelphiItem& item,
                                       const std::string& folder);
// The risk of an installation's package folder, judged on it and the Windows folder as Windows
// will use them: "C:\windows.\system32", a link or an 8.3 name into Windows is inside Windows.
PackageFolderRisk RiskOfFolderAsUsed(const CommandSystem& system, const std::string& folder);
// False, with the step reported as skipped, when the system folder may not be written.
bool SystemFolderWritable(CommandRun& run, const std::string& folder);

// The installation's saved key exported into its file in staging (logged as the file in set,
// where it goes at the end); false, a failed step and a failure in the report when the key cannot
// be read or the file written.
bool ExportKey(CommandRun& run, const TDelphiItem& item, const TSavedKey& saved,
               const BackupSet& staging, const BackupSet& set);

// The job tells the run's progress how far it is and, at once, that it failed (failedText).
void Wire(CommandRun& run, ArchiveJob& job, const TText& failedText);
// The files the job left out, into the report.
void NoteSkippedFiles(CommandRun& run, const ArchiveJob& job);
// Every file of the row's kind in the folder into the archive (logged and reported as
// shownArchive, where it goes at the end); false when the archive is not fit to keep. A row whose
// archive a backup updates builds on shownArchive, which is only read: archive is written only
// when the update changes something. And back.
bool ArchivePackages(CommandRun& run, const std::string& folder, const TSavedFolder& row,
                     const std::string& archive, const std::string& shownArchive);
// Only the files of the row's kind, each directly into the folder: every other entry of the
// archive (a subfolder, another extension, a device name) is left out and reported. With changes
// (the files that are missing or differ there), only those are written: a file already as the
// archive has it is left alone.
void ExtractPackages(CommandRun& run, const std::string& archive, const std::string& folder,
                     const TSavedFolder& row,
                     const std::optional<std::vector<FileChange>>& changes = std::nullopt);

} // namespace bk
