// The table of what a backup saves: one test row per saved key and folder, and each row's key
// exported, its file read back and its platform found again.
#include "catalogue/saved_setup.h"
#include "platform/reg_file_text.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "registry/reg_export.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace bk {
namespace {

const char kSavedScratch[] = "Software\\BokarinTest\\Saved";
const char kSavedVersionKey[] = "Software\\BokarinTest\\Saved\\37.0";

// Where the row's key path comes from.
enum class From { Record, VersionKey };

struct KeyRow {
    const char* name;
    const char* fileName;
    TPlatform platform;
    TKeyKind kind;
    bool everyBackup;
    From from;
    bool replacedWhole;
    bool rootRewritten;
};

using enum TPlatform;
using enum TKeyKind;

// The files are those of the backups written so far: a changed name would leave them unread.
constexpr KeyRow kKeyRows[] = {
    {"Known Packages", "KnownPackages.reg", Win32, PackageList, true, From::Record, true, true},
    {"Library", "SearchPath.reg", Both, Settings, true, From::Record, false, false},
    {"Known Packages x64", "KnownPackages64.reg", Win64, PackageList, false, From::VersionKey, true,
     true},
    {"Disabled Packages", "DisabledPackages.reg", Win32, Settings, false, From::VersionKey, true,
     true},
    {"Disabled Packages x64", "DisabledPackages64.reg", Win64, Settings, false, From::VersionKey,
     true, true},
    {"Experts", "Experts.reg", Win32, Settings, false, From::VersionKey, true, true},
    {"Experts x64", "Experts64.reg", Win64, Settings, false, From::VersionKey, true, true},
    {"Environment Variables", "EnvironmentVariables.reg", Win32, Variables, false, From::VersionKey,
     true, true},
    {"Environment Variables x64", "EnvironmentVariables64.reg", Win64, Variables, false,
     From::VersionKey, true, true},
    {"CppPaths", "CppPaths2006.reg", Both, Settings, false, From::VersionKey, false, true},
    {"C++\\Paths", "CppPaths.reg", Both, Settings, false, From::VersionKey, false, true},
};

struct FolderRow {
    TFolderKind kind;
    TPlatform platform;
    const char* archive;
    const char* addedList;
    bool everyBackup;
    const char* itemFolder; // what the installation's record gives
    const char* setting;    // null: none named
    bool updated;
    const char* undoRecordKey;
    const char* filesLabel;
    std::vector<std::string> extensions;
};

// The archives, lists and record keys are those of the backups and undo sets written so far: a
// changed name would leave them unread.
using enum TFolderKind;
const FolderRow kFolderRows[] = {
    {Packages,
     Win32,
     "Bpl.dat",
     "Added.txt",
     true,
     "C:\\Users\\Public\\Documents\\Studio\\Bpl\\",
     nullptr,
     true,
     "PackageFolder",
     "文件",
     {".bpl"}},
    {Packages,
     Win64,
     "Bpl64.dat",
     "Added64.txt",
     false,
     "C:\\Users\\Public\\Documents\\Studio\\Bpl\\Win64\\",
     "Library\\Win64",
     false,
     "PackageFolder64",
     "Win64文件",
     {".bpl"}},
    {CompiledUnits,
     Win32,
     "Dcp.dat",
     "AddedDcp.txt",
     false,
     "C:\\Users\\Public\\Documents\\Studio\\Dcp\\",
     nullptr,
     true,
     "DcpFolder",
     "DCP文件",
     {".dcp", ".bpi", ".lib"}},
    {CompiledUnits,
     Win64,
     "Dcp64.dat",
     "AddedDcp64.txt",
     false,
     "C:\\Users\\Public\\Documents\\Studio\\Dcp\\Win64\\",
     "Library\\Win64",
     true,
     "DcpFolder64",
     "Win64 DCP文件",
     {".dcp", ".bpi", ".a"}},
    {Headers,
     Win32,
     "Hpp.dat",
     "AddedHpp.txt",
     false,
     "C:\\Users\\Public\\Documents\\Studio\\hpp\\Win32\\",
     nullptr,
     true,
     "HppFolder",
     "HPP文件",
     {".hpp"}},
    {Headers,
     Win64,
     "Hpp64.dat",
     "AddedHpp64.txt",
     false,
     "C:\\Users\\Public\\Documents\\Studio\\hpp\\Win64\\",
     "Library\\Win64",
     true,
     "HppFolder64",
     "Win64 HPP文件",
     {".hpp"}},
};

// 13 Florence's record as the probe makes it, below a scratch version key.
TDelphiItem FlorenceRecord() {
    TDelphiItem item;
    item.SetVersionKey(kSavedVersionKey);
    item.SetKnownPackagesKey(std::string(kSavedVersionKey) + "\\Known Packages");
    item.SetLibraryKey(std::string(kSavedVersionKey) + "\\Library");
    item.SetBplPath(kFolderRows[0].itemFolder);
    item.SetBplPath64(kFolderRows[1].itemFolder);
    item.SetDcpPath(kFolderRows[2].itemFolder);
    item.SetDcpPath64(kFolderRows[3].itemFolder);
    item.SetHppPath(kFolderRows[4].itemFolder);
    item.SetHppPath64(kFolderRows[5].itemFolder);
    return item;
}

TEST(SavedKeys, EveryRowAsItsTestRowHasIt) {
    const auto keys = SavedKeys();
    ASSERT_EQ(keys.size(), std::size(kKeyRows));
    for (size_t i = 0; i < keys.size(); ++i) {
        const TSavedKey& key = keys[i];
        const KeyRow& row = kKeyRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(key.name, row.name);
        EXPECT_STREQ(key.fileName, row.fileName);
        EXPECT_EQ(key.platform, row.platform);
        EXPECT_EQ(key.kind, row.kind);
        EXPECT_EQ(key.everyBackup, row.everyBackup);
        EXPECT_EQ(key.itemKey != nullptr, row.from == From::Record);
        EXPECT_EQ(key.replacedWhole, row.replacedWhole);
        EXPECT_EQ(key.rootRewritten, row.rootRewritten);
    }
    EXPECT_EQ(&KnownPackagesRow(), &keys[0]);
    EXPECT_EQ(&LibraryRow(), &keys[1]);
    // The set-up keys: the rows saved only when the key is there, in the table's order.
    std::vector<std::string> setupKeys;
    for (const TSavedKey& key : SetupKeys()) {
        setupKeys.push_back(key.name);
    }
    std::vector<std::string> expected;
    for (const KeyRow& row : kKeyRows) {
        if (!row.everyBackup) {
            expected.push_back(row.name);
        }
    }
    EXPECT_EQ(setupKeys, expected);
}

// Each key exported as a backup exports it comes back from its file as the same key, whole where
// the row says so; its name and file are its alone, whatever the letter case (Windows' file and
// key names); its platform finds it again.
TEST(SavedKeys, EveryRowRoundTrips) {
    test::ScratchRegistryKey scratch(kSavedScratch);
    test::ScratchFolder folder;
    const TDelphiItem item = FlorenceRecord();
    std::set<std::string> names;
    std::set<std::string> files;
    for (const TSavedKey& key : SavedKeys()) {
        SCOPED_TRACE(key.name);
        const std::string path = SavedKeyPath(item, key);
        EXPECT_EQ(path, std::string(kSavedVersionKey) + "\\" + key.name);
        EXPECT_TRUE(names.insert(UpperAscii(key.name)).second);
        EXPECT_TRUE(files.insert(UpperAscii(key.fileName)).second);

        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(path + "\\Sub", true));
        registry.WriteString("Value", key.fileName);
        registry.CloseKey();
        const std::string file = folder.SystemPath(key.fileName);
        ExportRegKey(HKEY_CURRENT_USER_KEY, path, file, key.replacedWhole);
        const auto blocks = ParseRegFileText(test::ReadFile(test::ToHostPath(file)));
        ASSERT_TRUE(blocks.has_value());
        ASSERT_EQ(blocks->size(), key.replacedWhole ? 3u : 2u);
        size_t at = 0;
        if (key.replacedWhole) {
            EXPECT_TRUE((*blocks)[at].remove);
            EXPECT_EQ((*blocks)[at++].path, path);
        }
        EXPECT_FALSE((*blocks)[at].remove);
        EXPECT_EQ((*blocks)[at++].path, path);
        EXPECT_EQ((*blocks)[at].path, path + "\\Sub");
        ASSERT_EQ((*blocks)[at].values.size(), 1u);
        EXPECT_EQ((*blocks)[at].values[0].value.data, std::string(key.fileName) + '\0');

        // The package lists and the variables are read by the IDE of their platform; every key
        // of the 64-bit IDE is the twin of one of the 32-bit IDE's, as its name and file say.
        if (key.kind != Settings) {
            EXPECT_EQ(SavedKeyOf(key.kind, key.platform), &key);
        }
        if (key.platform == Win64) {
            const std::string name = key.name;
            const std::string fileName = key.fileName;
            ASSERT_EQ(name.substr(name.size() - 4), " x64");
            ASSERT_EQ(fileName.substr(fileName.size() - 6), "64.reg");
            bool twin = false;
            for (const TSavedKey& other : SavedKeys()) {
                twin = twin ||
                       (other.platform == Win32 && other.name == name.substr(0, name.size() - 4) &&
                        other.fileName == fileName.substr(0, fileName.size() - 6) + ".reg" &&
                        other.kind == key.kind && other.replacedWhole == key.replacedWhole &&
                        other.rootRewritten == key.rootRewritten);
            }
            EXPECT_TRUE(twin);
        }
    }
}

TEST(SavedKeys, EachIdeFindsItsOwnPackageListAndVariables) {
    EXPECT_STREQ(SavedKeyOf(PackageList, Win32)->name, "Known Packages");
    EXPECT_STREQ(SavedKeyOf(PackageList, Win64)->name, "Known Packages x64");
    EXPECT_STREQ(SavedKeyOf(Variables, Win32)->name, "Environment Variables");
    EXPECT_STREQ(SavedKeyOf(Variables, Win64)->name, "Environment Variables x64");
    EXPECT_EQ(&PackageFolderRow(Win32), &SavedFolderOf(Packages, Win32));
    EXPECT_EQ(&PackageFolderRow(Win64), &SavedFolderOf(Packages, Win64));
    EXPECT_EQ(SavedKeyOf(PackageList, Both), nullptr);
}

// The IDE's own plumbing is left alone: no backup saves it, no restore replaces it.
TEST(SavedKeys, TheIdesOwnPackagesAreNoRow) {
    for (const TSavedKey& key : SavedKeys()) {
        EXPECT_EQ(std::string(key.name).find("Known IDE Packages"), std::string::npos);
    }
}

// A record made by hand, without a version key, has the keys its record names and no other.
TEST(SavedKeys, ARecordWithoutVersionKeyHasTheKeysItNames) {
    TDelphiItem item;
    item.SetKnownPackagesKey("Software\\Borland\\delphi\\7.0\\Known Packages");
    item.SetLibraryKey("Software\\Borland\\delphi\\7.0\\Library");
    for (const TSavedKey& key : SavedKeys()) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(SavedKeyPath(item, key),
                  key.itemKey != nullptr
                      ? "Software\\Borland\\delphi\\7.0\\" + std::string(key.name)
                      : std::string());
    }
    EXPECT_EQ(SetupKeyPath("", *SavedKeyOf(Variables, Win32)), "");
}

TEST(SavedFolders, EveryRowAsItsTestRowHasItAndTheInstallationsFolderOfItsPlatform) {
    const auto folders = SavedFolders();
    ASSERT_EQ(folders.size(), std::size(kFolderRows));
    const TDelphiItem item = FlorenceRecord();
    std::set<std::string> names;
    for (size_t i = 0; i < folders.size(); ++i) {
        const TSavedFolder& folder = folders[i];
        const FolderRow& row = kFolderRows[i];
        SCOPED_TRACE(row.archive);
        EXPECT_EQ(folder.kind, row.kind);
        EXPECT_EQ(folder.platform, row.platform);
        EXPECT_STREQ(folder.archive, row.archive);
        EXPECT_STREQ(folder.addedList, row.addedList);
        EXPECT_EQ(folder.everyBackup, row.everyBackup);
        EXPECT_EQ(SavedFolderPath(item, folder), row.itemFolder);
        EXPECT_EQ(&SavedFolderOf(row.kind, row.platform), &folder);
        EXPECT_EQ(AcceptedExtensions(folder), row.extensions);
        if (row.setting == nullptr) {
            EXPECT_EQ(folder.setting, nullptr);
        } else {
            EXPECT_STREQ(folder.setting, row.setting);
        }
        EXPECT_EQ(folder.updated, row.updated);
        EXPECT_STREQ(folder.undoRecordKey, row.undoRecordKey);
        EXPECT_STREQ(folder.filesLabel->In(TLanguage::Chinese), row.filesLabel);
        // Its files, list and record key are its alone, whatever the letter case (Windows' file
        // names; an INI file's keys); none is a file of a saved key either.
        for (const char* name : {folder.archive, folder.addedList, folder.undoRecordKey}) {
            EXPECT_TRUE(names.insert(UpperAscii(name)).second) << name;
        }
    }
    for (const TSavedKey& key : SavedKeys()) {
        EXPECT_EQ(names.count(UpperAscii(key.fileName)), 0u) << key.fileName;
    }
}

// Rows of one platform may name one folder (Delphi 5 to 7 write the compiled units beside the
// packages): no extension of one is another's, so a file of that folder is saved into one
// archive and written back by one row only.
TEST(SavedFolders, RowsOfOnePlatformTakeNoFileOfEachOther) {
    for (const TSavedFolder& a : SavedFolders()) {
        for (const TSavedFolder& b : SavedFolders()) {
            if (&a == &b || a.platform != b.platform) {
                continue;
            }
            for (const std::string& extension : AcceptedExtensions(a)) {
                for (const std::string& other : AcceptedExtensions(b)) {
                    EXPECT_NE(UpperAscii(extension), UpperAscii(other))
                        << a.archive << " and " << b.archive;
                }
            }
        }
    }
}

} // namespace
} // namespace bk
