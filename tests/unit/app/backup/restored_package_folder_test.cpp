// The package folder setting a backup's library brings back, per platform and rewritten.
#include "app/backup/restored_package_folder.h"
#include "catalogue/delphi_versions.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// Searches the catalogue by subkey and throws on a miss, so a missing row fails the test instead
// of returning a reference to nothing.
const TDelphiVersion& VersionRowOf(const std::string& subkey) {
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (version.versionSubkey == subkey) {
            return version;
        }
    }
    throw std::logic_error("no version " + subkey);
}

// SavedPackageOutput finds nothing for an item without a version row, so the row is set along with
// the path and key.
TDelphiItem FlorenceWithItsRow() {
    TDelphiItem item;
    item.SetAppPath("C:\\Studio\\37.0\\bin\\bds.exe");
    item.SetVersionKey("Software\\Embarcadero\\BDS\\37.0");
    item.SetVersionRow(&VersionRowOf("37.0"));
    return item;
}

// The "Library" key holds the same value name directly. Only the platform's subkey counts, so the
// X: path is never returned. Backslashes are doubled as an export writes them.
const char kSavedLibrary[] =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Library]\r\n"
    "\"Package DPL Output\"=\"X:\\\\Not the platform's\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Library\\Win32]\r\n"
    "\"Package DPL Output\"=\"C:\\\\Users\\\\Old\\\\Documents\\\\Embarcadero\\\\Studio\\\\37.0\\\\"
    "Bpl\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Library\\Win64]\r\n"
    "\"Package DPL Output\"=\"$(BDSCOMMONDIR)\\\\Bpl\\\\Win64\"\r\n";

// Win32 gets the Documents pair applied. The Win64 value starts with $(BDSCOMMONDIR), not the
// folder, so it stays as is. With no pairs the saved path comes back unchanged.
TEST(SavedPackageOutput, ThePlatformsSettingWithTheUserFoldersRewritten) {
    const PrefixPairs documents = {{"C:\\Users\\Old\\Documents\\", "D:\\Docs\\"}};
    const TDelphiItem item = FlorenceWithItsRow();
    EXPECT_EQ(
        SavedPackageOutput(item, PackageFolderRow(TPlatform::Win32), kSavedLibrary, documents),
        "D:\\Docs\\Embarcadero\\Studio\\37.0\\Bpl");
    EXPECT_EQ(
        SavedPackageOutput(item, PackageFolderRow(TPlatform::Win64), kSavedLibrary, documents),
        "$(BDSCOMMONDIR)\\Bpl\\Win64");
    EXPECT_EQ(SavedPackageOutput(item, PackageFolderRow(TPlatform::Win32), kSavedLibrary, {}),
              "C:\\Users\\Old\\Documents\\Embarcadero\\Studio\\37.0\\Bpl");
}

TEST(SavedPackageOutput, EachKindOfFolderFollowsItsOwnSetting) {
    // A second Win32 block is added. Its values join the first block's, so the DPL value from the
    // first block still stands beside the new DCP and HPP values.
    const std::string library =
        std::string(kSavedLibrary) +
        "\r\n[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Library\\Win32]\r\n"
        "\"Package DCP Output\"=\"D:\\\\Dcp\"\r\n\"HPP Output Directory\"=\"D:\\\\Hpp\"\r\n";
    const TDelphiItem item = FlorenceWithItsRow();
    // SavedFolderOf picks the value name for each kind of folder, so each kind reads its own
    // setting from the same text.
    EXPECT_EQ(SavedPackageOutput(item, SavedFolderOf(TFolderKind::CompiledUnits, TPlatform::Win32),
                                 library, {}),
              "D:\\Dcp");
    EXPECT_EQ(SavedPackageOutput(item, SavedFolderOf(TFolderKind::Headers, TPlatform::Win32),
                                 library, {}),
              "D:\\Hpp");
    // The Win64 library names no compiled units' folder: those stay where they are set now.
    EXPECT_EQ(SavedPackageOutput(item, SavedFolderOf(TFolderKind::CompiledUnits, TPlatform::Win64),
                                 library, {}),
              "");
}

// An empty result means the restore has no folder to report for this setting.
TEST(SavedPackageOutput, NoneWhereTheImportWouldLeaveTheSettingAsItIs) {
    const TDelphiItem item = FlorenceWithItsRow();
    const TSavedFolder& win32 = PackageFolderRow(TPlatform::Win32);
    // A later line deleting the value, a block without it, a file that is no registry file, an
    // installation without a version row.
    EXPECT_EQ(SavedPackageOutput(item, win32,
                                 std::string(kSavedLibrary) +
                                     "\r\n[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\"
                                     "Library\\Win32]\r\n\"Package DPL Output\"=-\r\n",
                                 {}),
              "");
    // The block names Win32 but holds only "Search Path", so nothing is found.
    EXPECT_EQ(SavedPackageOutput(item, win32,
                                 "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\"
                                 "37.0\\Library\\Win32]\r\n\"Search Path\"=\"x\"\r\n",
                                 {}),
              "");
    EXPECT_EQ(SavedPackageOutput(item, win32, "not a registry file", {}), "");
    // A copy with its row cleared, while the path and key stay set.
    TDelphiItem byHand = item;
    byHand.SetVersionRow(nullptr);
    EXPECT_EQ(SavedPackageOutput(byHand, win32, kSavedLibrary, {}), "");
}

} // namespace
} // namespace bk
