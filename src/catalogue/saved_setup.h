// The table of what a backup saves of an installation: one row per registry key, one per folder
// of compiled files. Saving, checking, previewing, restoring and undoing all read it.
#pragma once

#include "catalogue/delphi_item.h"
#include "language/language.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace bk {

// Which IDE reads a saved key, and which platform's compiled files a saved folder holds: the
// 32-bit IDE loads Win32 packages, the 64-bit one ("App x64", 12.3 and later) Win64 ones. Both:
// either IDE reads it alike.
enum class TPlatform { Win32, Win64, Both };

// What the rest of the system reads in a saved key besides saving and restoring it.
enum class TKeyKind {
    PackageList, // the packages the IDE loads at its start: their files are checked for
    Variables,   // the IDE's own $(NAME)s, which expand the paths of the others
    Settings,    // read by the IDE alone
};

// One registry key a backup saves into a REGEDIT4 file of its own. Every text is fixed.
struct TSavedKey {
    // Below the version key, as the IDE writes it ("Known Packages x64").
    const char* name;
    // Its file in the backup folder and in an undo set ("KnownPackages64.reg").
    const char* fileName;
    TPlatform platform;
    TKeyKind kind;
    // Every backup saves it and every restore imports it, whether the key is there or not (the
    // four files the first backups held included it). The others are saved only when the key is
    // there, so a restore never creates a key the installation did not have.
    bool everyBackup;
    // The installation's record names the key: a record made by hand, without a version key,
    // has it too. Null: the key lies below the version key.
    const std::string& (TDelphiItem::*itemKey)() const;
    // A restore empties the key first (the deletion line opening the file), so the key holds
    // what the backup holds and nothing registered since. Otherwise the saved values are
    // imported over the current ones: added or changed, never removed.
    bool replacedWhole;
    // The paths in it are rewritten from the installation root at backup time to the root of the
    // installation restored.
    bool rootRewritten;
};

// Every key a backup saves, in the order a backup exports them and a restore imports them. "Known
// IDE Packages" (and its twin) is the IDE's own plumbing and no row.
std::span<const TSavedKey> SavedKeys();
// The rows a backup saves only when the key is there, in the table's order.
std::vector<std::reference_wrapper<const TSavedKey>> SetupKeys();
// The 32-bit IDE's package list and the library, which every installation's record names.
const TSavedKey& KnownPackagesRow();
const TSavedKey& LibraryRow();
// The key of a kind the IDE of a platform reads ("Known Packages x64" for the Win64 package list);
// null when there is none.
const TSavedKey* SavedKeyOf(TKeyKind kind, TPlatform platform);

// The key's path below the current-user hive: the installation's record of it, or the key below
// the version key; empty when the installation keeps none (a record without a version key).
std::string SavedKeyPath(const TDelphiItem& item, const TSavedKey& key);
// The path of a key that lies below the version key; empty for an empty version key.
std::string SetupKeyPath(const std::string& versionKey, const TSavedKey& key);

// What a saved folder holds. Each kind of each platform is a folder and an archive of its own.
enum class TFolderKind {
    Packages,      // the .bpl files the IDE loads
    CompiledUnits, // what the compiler needs of a package another one requires: .dcp, .bpi, .lib
    Headers,       // the .hpp headers of the packages, for C++Builder projects
};

// One folder of the installation whose files a backup saves into an archive of its own.
struct TSavedFolder {
    TFolderKind kind;
    TPlatform platform;
    // The archive in the backup folder and in an undo set ("Bpl64.dat").
    const char* archive;
    // In an undo set: the names of the files a restore added to the folder ("Added64.txt").
    const char* addedList;
    // Every backup has the archive (/verify names it missing), every restore extracts it and
    // every undo set records the folder; a backup archives the folder whenever its setting names
    // a folder it may read. The others only when the installation has the folder and it holds
    // files, and a restore only when the backup has the archive.
    bool everyBackup;
    // The installation's folder, as its platform's setting names it on this machine; empty when
    // it has none (a version with one library has no Win64 folder).
    const std::string& (TDelphiItem::*folder)() const;
    // The setting that names the folder, said when a restore finds it empty on this machine
    // ("Library\Win64"). Null when its name differs by version (the Win32 package folder's is
    // "Library" up to XE): an empty folder then fails as any folder that is no full path.
    const char* setting;
    // A backup updates the earlier archive, so an entry stays when its file has gone from the
    // folder since (as the first backups did). The others are written afresh by every backup.
    bool updated;
    // The key of the folder in an undo set's record ("PackageFolder64"): the sets written so far
    // name the folders by these keys.
    const char* undoRecordKey;
    // How /diff names the folder's files (texts::kLabelWin64Files), in both languages.
    const TText* filesLabel;
    // The extensions of the files the folder takes (".bpl"): a backup saves these files of the
    // folder only, and a restore or an undo writes no other file into it, whatever an archive of
    // the backup folder holds. Two rows of one folder (Delphi 7 writes its compiled units beside
    // its packages) take no extension in common, so each file is in one archive only.
    std::span<const char* const> extensions;
};

// The kinds of file a restore or an undo may write into the folder of the row.
std::vector<std::string> AcceptedExtensions(const TSavedFolder& folder);

// Every folder a backup saves, in the order a backup archives them.
std::span<const TSavedFolder> SavedFolders();
// Some of them, in the table's order (those one backup archives, say).
using TSavedFolderRows = std::vector<std::reference_wrapper<const TSavedFolder>>;
// The platform's package folder.
const TSavedFolder& PackageFolderRow(TPlatform platform);
// The row of a kind of folder of a platform.
const TSavedFolder& SavedFolderOf(TFolderKind kind, TPlatform platform);
// The installation's folder of the row, with a trailing backslash; empty when it has none.
std::string SavedFolderPath(const TDelphiItem& item, const TSavedFolder& folder);

} // namespace bk
