// The backup folder's layout: the one place that spells the name of every file and folder a
// backup holds, plus the root folder record of Config.dat.
#pragma once

#include "catalogue/saved_setup.h"

#include <string>
#include <vector>

namespace bk {

// One set of backup files: an installation's version folder, the backup root for the system
// folder, or an undo set. Only paths; nothing is created or read.
class BackupSet {
public:
    enum class Kind { Installation, SystemFolder, Undo };

    // folder with or without its trailing backslash.
    BackupSet(std::string folder, Kind kind);

    // With a trailing backslash.
    const std::string& Folder() const { return folder_; }

    // A saved key as REGEDIT4 text, by the table's file name ("Experts64.reg"). A key saved only
    // when it is there has no file when it was not there at backup time.
    std::string KeyFile(const TSavedKey& key) const { return folder_ + key.fileName; }
    // The "Known Packages" key, the "Library" key.
    std::string KnownPackagesFile() const { return KeyFile(KnownPackagesRow()); }
    std::string LibraryFile() const { return KeyFile(LibraryRow()); }
    // The files of the keys saved only when they are there, in the table's order.
    std::vector<std::string> SetupKeyFiles() const;
    // The installation's root folder at backup time.
    std::string ConfigFile() const { return folder_ + "Config.dat"; }
    // A saved folder's files, by the table's archive name ("Bpl64.dat"); the system folder's
    // packages are "System32Bpl.dat".
    std::string FolderArchive(const TSavedFolder& folder) const;
    // The package files: "Bpl.dat", or "System32Bpl.dat" for the system folder.
    std::string PackageArchive() const { return FolderArchive(PackageFolderRow(TPlatform::Win32)); }
    // The packages GetIt had installed at backup time (a list, never written back).
    std::string GetItList() const { return folder_ + "GetIt.ini"; }
    // An undo set's list of the files its restore added to a saved folder.
    std::string AddedFilesList(const TSavedFolder& folder) const {
        return folder_ + folder.addedList;
    }
    // An undo set's record of where it belongs: the restore that made it, when, and the package
    // folder and keys it was taken from.
    std::string UndoRecordFile() const { return folder_ + "Undo.ini"; }
    // The undo set of the last restore of what this set holds.
    BackupSet UndoSet() const { return BackupSet(folder_ + "Undo\\", Kind::Undo); }
    // Written once a backup's new files are all in the staging folder and the old ones aside:
    // from then on the new set is the backup, and a commit cut short is finished, not undone.
    std::string CommitRecordFile() const { return folder_ + "Commit.ready"; }
    // Where a backup writes its new files before they take the place of these, all at once.
    BackupSet Staging() const { return BackupSet(folder_ + "Staging\\", kind_); }
    // The files of the set in the order a backup writes them: the four every backup has held
    // since the first (the keys and folders every backup saves, and the root record), then the
    // later ones.
    std::vector<std::string> Files() const;

private:
    std::string folder_;
    Kind kind_;
};

// The folder that holds every backup, "Backup\" beside the program unless named otherwise.
class BackupFolder {
public:
    // root with or without its trailing backslash.
    explicit BackupFolder(std::string root);
    static BackupFolder BesideProgram();

    // With a trailing backslash.
    const std::string& Root() const { return root_; }
    // The installation's files, in the folder named by its version text (which must pass
    // IsVersionFolderName).
    BackupSet Installation(const std::string& version) const;
    // The system folder's archive, directly in the root.
    BackupSet SystemFolder() const { return BackupSet(root_, BackupSet::Kind::SystemFolder); }
    // "Bokarin.log": one line per step of every command.
    std::string LogFile() const { return root_ + "Bokarin.log"; }
    // Which restore command was the last to save undo sets, when, and whether it finished.
    std::string LastRestoreFile() const { return root_ + "LastRestore.ini"; }
    // The name of the lock one Bokarin at a time holds while it writes this folder: the same for
    // every spelling of the folder (letter case, short names, another drive mapping).
    std::string LockName() const;

private:
    std::string root_;
};

// Whether a version text can name a folder directly inside the backup root: one Windows file
// name that stays inside: no "\", "/", ":", "*", "?", '"', "<", ">", "|" or control characters,
// not "." or ".." or any name holding "..", no trailing dot or blank (Windows would drop them
// and reach another folder), and no device name (CON, NUL, COM1, ...). Empty text names the
// root itself, which is the system folder's place: no installation may write there. The version
// text comes from the registry and is not to be trusted.
bool IsVersionFolderName(const std::string& version);

// Creates the backup root and the set's folder where they are missing, one level each (a
// failure is left for the file operations that follow to meet).
void CreateBackupFolders(const BackupFolder& root, const BackupSet& set);

// The installation's root folder at backup time, kept as "Path" in section "RootPath" of the
// set's "Config.dat". Reading gives empty text when the file, section or key is missing;
// writing raises EIniFileException when the file cannot be written.
void WriteRootPath(const BackupSet& set, const std::string& root);
std::string ReadRootPath(const BackupSet& set);

// Deletes a folder with the files in it (no subfolders expected); true when it is gone.
bool RemoveFolderWithFiles(const std::string& folder);

} // namespace bk
