// Finding the Delphi versions registered for the current user.
#pragma once

#include "catalogue/delphi_list.h"
#include "catalogue/ide_macros.h"

#include <string>

namespace bk {

// Appends one record per installation found, in release order (the order of DelphiVersions()):
// each version's standard installation, then those under key names of the user's ("bds.exe -r
// Name" keeps Software\Embarcadero\Name\23.0) by name ignoring case. Does nothing without a
// list. A value of the wrong type raises the registry's error, and the records appended before
// it stay.
void DetectDelphiVersions(TDelphiList* list);

// What the IDE knows of the installation whose executable is appPath: its root, the documents
// folders, and the names the user gave values of their own in the key variablesKey (the version's
// "Environment Variables", or the 64-bit IDE's twin); none when that key is missing.
TIdeSetting IdeSettingOf(const std::string& appPath, const std::string& variablesKey);

// The installation's root folder from the IDE's executable: the parent of the folder it lies in
// ("C:\Tools\D7\Bin\delphi32.exe" gives "C:\Tools\D7\"), by AnsiParentFolderOf's rule.
std::string InstallationRootOf(const std::string& appPath);

} // namespace bk
