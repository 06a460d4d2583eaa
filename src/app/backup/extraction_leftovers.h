// The temporary files an extraction killed part way leaves in the folder it was writing.
#pragma once

#include <string>
#include <vector>

namespace bk {

// Whether name is one the extraction gives the file it decodes into before the file takes its
// entry's name: "BKZ" and one to four hexadecimal digits, ".TMP" (GetTempFileName's form, any
// letter case: Wine writes "bkz1a2b.tmp").
bool IsExtractionLeftoverName(const std::string& name);

// Removes the files of folder (with its trailing backslash, no subfolders) that carry such a
// name, read-only ones too; returns the paths of those removed. A name of any other form is
// never touched, however like one it looks.
std::vector<std::string> RemoveExtractionLeftovers(const std::string& folder);

} // namespace bk
