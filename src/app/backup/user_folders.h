// The folders a backup's paths lie below besides the installation root: recorded with the root,
// and rewritten into this machine's at a restore where they differ.
#pragma once

#include "app/backup/backup_folder.h"
#include "app/backup/prefix_rewrite.h"
#include "catalogue/delphi_item.h"

#include <optional>
#include <string>

namespace bk {

// Each without a trailing backslash; empty where unknown.
struct UserFolders {
    std::string commonDir; // the IDE's $(BDSCOMMONDIR)
    std::string userDir;   // the IDE's $(BDSUSERDIR)
    std::string documents; // the user's Documents folder
    std::string profile;   // the user's profile folder
};

// The record, section "UserFolders" of the set's "Config.dat" beside the root. Writing raises
// EIniFileException when the file cannot be written; reading gives none when the backup has no
// record (a backup of an earlier Bokarin), and restores of those rewrite no user folder.
void WriteUserFolders(const BackupSet& set, const UserFolders& folders);
std::optional<UserFolders> ReadUserFolders(const BackupSet& set);

// The installation's folders on this machine: the IDE's own values of its two folders (not the
// user's overrides of them, which a restore brings back with the variables), and the shell's.
UserFolders UserFoldersOf(const TDelphiItem& item);

// One pair per folder the record names that differs (letter case aside) from the one known now,
// each with its trailing backslash, in the record's order, leaving out a folder the other pairs
// already rewrite into its folder now; none without a record.
PrefixPairs UserFolderRewrites(const std::optional<UserFolders>& saved, const UserFolders& now);

} // namespace bk
