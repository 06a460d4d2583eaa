// The backup folder beside the executable, its version folders, and Config.dat.
#pragma once

#include <string>

namespace bk {

// Whether a version text can name a folder directly inside "Backup\": empty (the backup root
// itself), or one Windows file name that stays inside: no "\", "/", ":", "*", "?", '"', "<",
// ">", "|" or control characters, not "." or ".." or any name holding "..", no trailing dot
// or blank (Windows would drop them and reach another folder), and no device name (CON, NUL,
// COM1, ...). The version text comes from the registry and is not to be trusted.
bool IsVersionFolderName(const std::string& version);

// "<folder of the executable>\Backup\" when version is empty, else "...\Backup\<version>\";
// creates the folders that are missing, one level each (a failure is left for the file
// operations that follow to meet).
std::string GetBackupPath(const std::string& version);

// The same path, without creating anything: for looking at what a backup holds.
std::string BackupFolderPath(const std::string& version);

// The installation's root folder at backup time, kept as "Path" in section "RootPath" of the
// version folder's "Config.dat". Reading gives empty text when the file, section or key is
// missing; writing raises EIniFileException when the file cannot be written.
void WriteRootPath(const std::string& version, const std::string& root);
std::string ReadRootPath(const std::string& version);

} // namespace bk
