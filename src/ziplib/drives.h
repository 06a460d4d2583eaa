// Drives: removable or not, and the volume label of a drive's root.
#pragma once

#include <string>

namespace bk {

// The root of a drive given as "C", "C:", "C:\..." or, on POSIX, a path starting with '\'.
std::string DriveRootOf(const std::string& drive);

// True when the platform reports the drive as removable or as a CD-ROM drive.
bool IsRemovableDrive(const std::string& drive);

// The volume label of the drive's root, at most 13 characters; empty when there is none.
std::string DriveLabelOf(const std::string& drive);

} // namespace bk
