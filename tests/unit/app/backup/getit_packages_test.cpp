// GetIt's record read from the registry, the list a backup keeps of it, and what /diff and
// /verify make of that list.
#include "app/backup/backup_check.h"
#include "app/backup/getit_packages.h"
#include "app/backup/loader_view.h"
#include "app/backup/restore_preview.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {

bool operator==(const GetItPackage& a, const GetItPackage& b) {
    return a.id == b.id && a.name == b.name && a.version == b.version;
}

namespace {

namespace fs = std::filesystem;

const char kGetItVersionKey[] = "Software\\BokarinTest\\GetIt\\37.0";

class GetItPackages : public testing::Test {
protected:
    void SetUp() override {
        folder_ = scratch_.SystemPath("BDS37.0") + "\\";
        fs::create_directories(test::ToHostPath(folder_));
    }

    // An element as GetIt records it: its id as the key's name, name and version as values.
    static void Record(const std::string& id, const std::string& name, const std::string& version) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(GetItElementsKey(kGetItVersionKey) + "\\" + id, true));
        registry.WriteString("Name", name);
        registry.WriteString("Version", version);
    }

    // What /diff finds the restore of set would leave missing on this machine.
    std::vector<std::string> Findings(const TDelphiItem& item, const BackupSet& set) {
        TPackageImportsMemo imports;
        return PreviewRestoreFindings(item, set, BackupSet(folder_, BackupSet::Kind::SystemFolder),
                                      ThisMachine(), imports);
    }

    test::ScratchFolder scratch_;
    test::ScratchRegistryKey key_{"Software\\BokarinTest\\GetIt"};
    std::string folder_;
};

TEST_F(GetItPackages, TheRecordIsReadAndItsListKeptWhole) {
    EXPECT_TRUE(InstalledGetItPackages(kGetItVersionKey).empty());
    Record("Skia4Delphi-6.1", "Skia4Delphi", "6.1");
    Record("VCLStyles-Pack-1.0", "VCL Styles Pack", "1.0");
    {
        // A version GetIt wrote as a number is no text to show; the package still counts.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(GetItElementsKey(kGetItVersionKey) + "\\Numbered", true));
        registry.WriteInteger("Version", 3);
    }
    std::vector<GetItPackage> installed = InstalledGetItPackages(kGetItVersionKey);
    std::sort(installed.begin(), installed.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    const std::vector<GetItPackage> expected = {{"Numbered", "", ""},
                                                {"Skia4Delphi-6.1", "Skia4Delphi", "6.1"},
                                                {"VCLStyles-Pack-1.0", "VCL Styles Pack", "1.0"}};
    EXPECT_EQ(installed, expected);

    const std::string file = folder_ + "GetIt.ini";
    WriteGetItList(file, installed);
    EXPECT_EQ(ReadGetItList(file), expected);
    EXPECT_EQ(GetItListSize(file), 3u);
    // A section lost: the list is damaged, and what is left of it is still read.
    TIniFile(file).WriteString("Package2", "Id", "");
    EXPECT_EQ(GetItListSize(file), std::nullopt);
    EXPECT_EQ(ReadGetItList(file).size(), 1u);
    EXPECT_EQ(GetItListSize(folder_ + "None.ini"), std::nullopt);
    EXPECT_TRUE(ReadGetItList(folder_ + "None.ini").empty());
}

TEST_F(GetItPackages, VerifyChecksTheListWhenTheBackupHasOne) {
    const BackupSet set(folder_, BackupSet::Kind::Installation);
    const auto finding = [&]() -> std::string {
        for (const FileCheck& check : VerifyBackup(set, TDelphiItem())) {
            if (check.path == set.GetItList()) {
                return (check.ok ? "ok " : "bad ") + check.finding;
            }
        }
        return "none";
    };
    EXPECT_EQ(finding(), "none");
    WriteGetItList(set.GetItList(), {{"A-1", "A", "1"}, {"B-2", "B", "2"}});
    EXPECT_EQ(finding(), "ok 正常，2 个GetIt包");
    TIniFile(set.GetItList()).WriteString("GetIt", "Count", "3");
    EXPECT_EQ(finding(), "bad 损坏：GetIt包列表不完整");
}

struct GetItIdCase {
    std::string id;
    bool readable;
    std::string shown;
};

const GetItIdCase kGetItIds[] = {
    {"Skia4Delphi-6.1", true, "Skia4Delphi-6.1"},
    {"VCL_Styles.Pack-1.0", true, "VCL_Styles.Pack-1.0"},
    {"X & powershell -enc SQBFAFgA & rem", false,
     "X\\x20\\x26\\x20powershell\\x20-enc\\x20SQBFAFgA\\x20\\x26\\x20rem"},
    {"a;calc", false, "a\\x3Bcalc"},
    {"a|b", false, "a\\x7Cb"},
    {"\"quoted\"", false, "\\x22quoted\\x22"},
    {"%PATH%", false, "\\x25PATH\\x25"},
    {"line\r\nbreak", false, "line\\x0D\\x0Abreak"},
    {"caf\xE9", false, "caf\\xE9"},
    {"", false, ""},
};

TEST(GetItIds, OnlyTheCataloguesFormIsReadable) {
    for (const GetItIdCase& c : kGetItIds) {
        EXPECT_EQ(IsGetItId(c.id), c.readable) << c.id;
        EXPECT_EQ(GetItIdShown(c.id), c.shown) << c.id;
    }
}

TEST(GetItIds, TheCommandLineHoldsReadableIdsOnlyAndTheOthersAreNamed) {
    const std::vector<GetItPackage> packages = {
        {"A-1", "A", "1"},
        {"X & calc & rem", "Evil", "2"},
        {"B-2", "", ""},
        {"\x1B[2J", "", ""},
    };
    EXPECT_EQ(GetItInstallCommand(packages), "GetItCmd -i=A-1;B-2");
    EXPECT_EQ(GetItInstallCommand({packages[1], packages[3]}), "");
    EXPECT_EQ(UnreadableGetItPackages(packages).size(), 2u);
    EXPECT_EQ(
        UnreadableGetItIdsText(packages),
        "GetIt 包标识无法读取，未写入安装命令：Evil 2 (X\\x20\\x26\\x20calc\\x20\\x26\\x20rem)、"
        "\\x1B\\x5B2J");
    EXPECT_EQ(UnreadableGetItIdsText({packages[0], packages[2]}), "");
}

TEST_F(GetItPackages, DiffNamesThePackagesNotInstalledHereAndTheLineThatInstallsThem) {
    TDelphiItem item;
    item.SetAppPath(scratch_.SystemPath("Studio\\bin\\bds.exe"));
    item.SetVersionKey(kGetItVersionKey);
    item.SetKnownPackagesKey(std::string(kGetItVersionKey) + "\\Known Packages");
    const BackupSet set(folder_, BackupSet::Kind::Installation);
    WriteGetItList(set.GetItList(), {{"Skia4Delphi-6.1", "Skia4Delphi", "6.1"},
                                     {"VCLStyles-Pack-1.0", "VCL Styles Pack", "1.0"},
                                     {"Bare-1", "", ""},
                                     {"Bad & calc & rem", "", ""}});
    Record("vclstyles-pack-1.0", "VCL Styles Pack", "1.0");
    // An id of another form than the catalogue's is named escaped, and never put into the line.
    EXPECT_EQ(Findings(item, set),
              (std::vector<std::string>{"GetIt 未安装 Skia4Delphi 6.1 (Skia4Delphi-6.1)",
                                        "GetIt 未安装 Bare-1",
                                        "GetIt 未安装 Bad\\x20\\x26\\x20calc\\x20\\x26\\x20rem",
                                        "GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1;Bare-1",
                                        "GetIt 包标识无法读取，未写入安装命令："
                                        "Bad\\x20\\x26\\x20calc\\x20\\x26\\x20rem"}));
    // With no id readable there is no line to run at all, only the finding that says why.
    WriteGetItList(set.GetItList(), {{"Bad & calc", "Bad\x1b[2J", "1"}});
    EXPECT_EQ(Findings(item, set),
              (std::vector<std::string>{
                  "GetIt 未安装 Bad\\x1B[2J 1 (Bad\\x20\\x26\\x20calc)",
                  "GetIt 包标识无法读取，未写入安装命令：Bad\\x1B[2J 1 (Bad\\x20\\x26\\x20calc)"}));
}

// A platform whose folder setting cannot be expanded, or names no folder here, gets none of the
// backup's files: the preview names it, so "nothing to change" hides nothing the restore leaves
// undone. A platform the backup has no archive of is not named.
TEST_F(GetItPackages, DiffNamesThePlatformsWhoseFilesTheRestoreLeavesUndone) {
    TDelphiItem item;
    item.SetAppPath(scratch_.SystemPath("Studio\\bin\\bds.exe"));
    item.SetVersionKey(kGetItVersionKey);
    item.SetKnownPackagesKey(std::string(kGetItVersionKey) + "\\Known Packages");
    item.SetBplPath("$(NOSUCHVAR)\\Bpl\\");
    const BackupSet set(folder_, BackupSet::Kind::Installation);
    EXPECT_EQ(Findings(item, set), std::vector<std::string>{});
    const std::string empty = std::string("PK\x05\x06") + std::string(18, '\0');
    for (const TSavedFolder& folder : SavedFolders()) {
        test::WriteFile(test::ToHostPath(set.FolderArchive(folder)), empty);
    }
    EXPECT_EQ(Findings(item, set),
              (std::vector<std::string>{
                  "文件 不会还原：包文件夹设置含有无法展开的名称（“$(NOSUCHVAR)\\Bpl\\”）",
                  "Win64文件 不会还原：本机的 Library\\Win64 没有设置包文件夹",
                  "Win64 DCP文件 不会还原：本机的 Library\\Win64 没有设置包文件夹",
                  "Win64 HPP文件 不会还原：本机的 Library\\Win64 没有设置包文件夹"}));
}

// The saved package list as the restore would import it, root rewritten: a package it registers
// whose file this machine lacks is named, one whose file is here is not.
TEST_F(GetItPackages, DiffNamesTheRegisteredPackagesWithoutTheirFile) {
    const std::string root = scratch_.SystemPath("Studio") + "\\";
    fs::create_directories(test::ToHostPath(root + "bin"));
    test::WriteFile(test::ToHostPath(root + "bin\\dclHere.bpl"), "MZ");
    TDelphiItem item;
    item.SetAppPath(root + "bin\\bds.exe");
    item.SetVersionKey(kGetItVersionKey);
    item.SetKnownPackagesKey(std::string(kGetItVersionKey) + "\\Known Packages");
    const BackupSet set(folder_, BackupSet::Kind::Installation);
    WriteRootPath(set, "D:\\Old\\Studio\\");
    test::WriteFile(test::ToHostPath(set.KnownPackagesFile()),
                    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + item.KnownPackagesKey() +
                        "]\r\n\"D:\\\\Old\\\\Studio\\\\bin\\\\dclHere.bpl\"=\"Here\"\r\n"
                        "\"D:\\\\Old\\\\Studio\\\\bin\\\\dclGone.bpl\"=\"Gone\"\r\n\r\n");
    EXPECT_EQ(Findings(item, set),
              (std::vector<std::string>{"注册包 缺少文件 " + root + "bin\\dclGone.bpl"}));
}

} // namespace
} // namespace bk
