// A restore's rewrite of the user folders and its choice of the folder each archive goes into,
// shared by the restore and its preview.
#pragma once

#include "app/commands/command_seams.h"

#include <string>
#include <vector>

namespace bk {

// The user folders the backup's record names that differ here; none without a record.
PrefixPairs UserFolderRewritesOf(const CommandSystem& system, const TDelphiItem& item,
                                 const BackupSet& set);

// The folder a restore extracts the row's archive into: the one the restored library settings
// name (user folders rewritten), else the one the setting names now. Its checks are the
// caller's, as for any package folder.
std::string ExtractionFolder(const CommandSystem& system, const TDelphiItem& item,
                             const TSavedFolder& row, const BackupSet& set,
                             const PrefixPairs& userFolders);

// How the preview and the log show a rewrite ("用户文件夹 C:\Users\Old\Documents\ →
// D:\OneDrive\文档\"; UTF-8).
std::string UserFolderRewriteText(const PrefixPair& pair);

// How the preview and the log show a platform's files going into another folder than the one
// set now ("文件 包文件夹 C:\Moved\ → C:\D7\Projects\Bpl\"; UTF-8).
std::string PackageFolderMoveText(const TSavedFolder& row, const std::string& now,
                                  const std::string& folder);

// The lines a preview of the installation's restore opens with: each user folder rewritten, then
// each platform whose files go into another folder than the one set now.
std::vector<std::string> RedirectionLines(const CommandSystem& system, const TDelphiItem& item,
                                          const BackupSet& set);

} // namespace bk
