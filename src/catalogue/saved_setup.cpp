// The saved keys and folders, one row each; adding one is a row here and one in its test.
#include "catalogue/saved_setup.h"

#include "language/texts.h"
#include <stdexcept>

namespace bk {

namespace {

using enum TPlatform;
using enum TKeyKind;

// The file names are those the backups written so far hold: a restore finds them by these names.
constexpr TSavedKey kSavedKeys[] = {
    // name, file, platform, kind, every backup, the record's key, replaced whole, root rewritten
    {"Known Packages", "KnownPackages.reg", Win32, PackageList, true,
     &TDelphiItem::KnownPackagesKey, true, true},
    {"Library", "SearchPath.reg", Both, Settings, true, &TDelphiItem::LibraryKey, false, false},
    {"Known Packages x64", "KnownPackages64.reg", Win64, PackageList, false, nullptr, true, true},
    {"Disabled Packages", "DisabledPackages.reg", Win32, Settings, false, nullptr, true, true},
    {"Disabled Packages x64", "DisabledPackages64.reg", Win64, Settings, false, nullptr, true,
     true},
    {"Experts", "Experts.reg", Win32, Settings, false, nullptr, true, true},
    {"Experts x64", "Experts64.reg", Win64, Settings, false, nullptr, true, true},
    {"Environment Variables", "EnvironmentVariables.reg", Win32, Variables, false, nullptr, true,
     true},
    {"Environment Variables x64", "EnvironmentVariables64.reg", Win64, Variables, false, nullptr,
     true, true},
    // The C++ search paths lie outside "Library" and go as it goes: imported over the current
    // values. 2006 keeps them in "CppPaths", 2009 to XE in "C++\Paths", XE2 on one subkey per
    // platform below it ("C++\Paths\Win64"), which the one file holds with the rest.
    {"CppPaths", "CppPaths2006.reg", Both, Settings, false, nullptr, false, true},
    {"C++\\Paths", "CppPaths.reg", Both, Settings, false, nullptr, false, true},
};

constexpr const char* kPackageFiles[] = {".bpl"};
// C++Builder's import library of a Win64 package is an ELF archive (.a), of a Win32 one a .lib.
constexpr const char* kCompiledUnits[] = {".dcp", ".bpi", ".lib"};
constexpr const char* kCompiledUnits64[] = {".dcp", ".bpi", ".a"};
constexpr const char* kHeaders[] = {".hpp"};

// The names are those the backups and undo sets written so far hold: a restore and an undo find
// them by these names.
constexpr TSavedFolder kSavedFolders[] = {
    // kind, platform, archive, added list, every backup, the installation's folder, its setting,
    // updated, undo record key, /diff label, its files
    {TFolderKind::Packages, Win32, "Bpl.dat", "Added.txt", true, &TDelphiItem::BplPath, nullptr,
     true, "PackageFolder", &texts::kLabelFiles, kPackageFiles},
    {TFolderKind::Packages, Win64, "Bpl64.dat", "Added64.txt", false, &TDelphiItem::BplPath64,
     "Library\\Win64", false, "PackageFolder64", &texts::kLabelWin64Files, kPackageFiles},
    {TFolderKind::CompiledUnits, Win32, "Dcp.dat", "AddedDcp.txt", false, &TDelphiItem::DcpPath,
     nullptr, true, "DcpFolder", &texts::kLabelDcpFiles, kCompiledUnits},
    {TFolderKind::CompiledUnits, Win64, "Dcp64.dat", "AddedDcp64.txt", false,
     &TDelphiItem::DcpPath64, "Library\\Win64", true, "DcpFolder64", &texts::kLabelWin64DcpFiles,
     kCompiledUnits64},
    {TFolderKind::Headers, Win32, "Hpp.dat", "AddedHpp.txt", false, &TDelphiItem::HppPath, nullptr,
     true, "HppFolder", &texts::kLabelHppFiles, kHeaders},
    {TFolderKind::Headers, Win64, "Hpp64.dat", "AddedHpp64.txt", false, &TDelphiItem::HppPath64,
     "Library\\Win64", true, "HppFolder64", &texts::kLabelWin64HppFiles, kHeaders},
};

const TSavedKey& RowOfRecordKey(const std::string& (TDelphiItem::*itemKey)() const) {
    for (const TSavedKey& key : kSavedKeys) {
        if (key.itemKey == itemKey) {
            return key;
        }
    }
    throw std::logic_error("no saved key for a key of the installation's record");
}

} // namespace

std::span<const TSavedKey> SavedKeys() {
    return kSavedKeys;
}

std::vector<std::reference_wrapper<const TSavedKey>> SetupKeys() {
    std::vector<std::reference_wrapper<const TSavedKey>> keys;
    for (const TSavedKey& key : kSavedKeys) {
        if (!key.everyBackup) {
            keys.emplace_back(key);
        }
    }
    return keys;
}

const TSavedKey& KnownPackagesRow() {
    return RowOfRecordKey(&TDelphiItem::KnownPackagesKey);
}

const TSavedKey& LibraryRow() {
    return RowOfRecordKey(&TDelphiItem::LibraryKey);
}

const TSavedKey* SavedKeyOf(TKeyKind kind, TPlatform platform) {
    for (const TSavedKey& key : kSavedKeys) {
        if (key.kind == kind && key.platform == platform) {
            return &key;
        }
    }
    return nullptr;
}

std::string SavedKeyPath(const TDelphiItem& item, const TSavedKey& key) {
    return key.itemKey != nullptr ? (item.*key.itemKey)() : SetupKeyPath(item.VersionKey(), key);
}

std::string SetupKeyPath(const std::string& versionKey, const TSavedKey& key) {
    return versionKey.empty() ? std::string() : versionKey + "\\" + key.name;
}

std::vector<std::string> AcceptedExtensions(const TSavedFolder& folder) {
    return {folder.extensions.begin(), folder.extensions.end()};
}

std::span<const TSavedFolder> SavedFolders() {
    return kSavedFolders;
}

const TSavedFolder& PackageFolderRow(TPlatform platform) {
    return SavedFolderOf(TFolderKind::Packages, platform);
}

const TSavedFolder& SavedFolderOf(TFolderKind kind, TPlatform platform) {
    for (const TSavedFolder& folder : kSavedFolders) {
        if (folder.kind == kind && folder.platform == platform) {
            return folder;
        }
    }
    throw std::logic_error("no saved folder of the kind for the platform");
}

std::string SavedFolderPath(const TDelphiItem& item, const TSavedFolder& folder) {
    return (item.*folder.folder)();
}

} // namespace bk
