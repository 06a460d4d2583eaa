// Drive helpers over the platform's drive calls.
#include "ziplib/drives.h"

#include "platform/file_system.h"
#include "platform/path.h"

namespace bk {

std::string DriveRootOf(const std::string& drive) {
    // "C:\dir\x" gives "C:\".
    if (drive.size() >= 2 && drive[1] == ':') {
        return drive.substr(0, 2) + "\\";
    }
    // A single letter such as "D" gives "D:\". A lone backslash falls through to FolderPrefixOf.
    if (drive.size() == 1 && drive[0] != '\\') {
        return drive + ":\\";
    }
    return FolderPrefixOf(drive);
}

bool IsRemovableDrive(const std::string& drive) {
    const DriveKind kind = GetDriveKind(DriveRootOf(drive));
    return kind == DriveKind::Removable || kind == DriveKind::CdRom;
}

std::string DriveLabelOf(const std::string& drive) {
    std::string label;
    ReadVolumeLabel(DriveRootOf(drive), label);
    // Labels shorter than 13 characters come back whole.
    return label.substr(0, 13);
}

} // namespace bk
