// /verify and /diff over the files a backup of both IDEs holds besides the original four.
#include "app/backup/backup_check.h"
#include "app/backup/restore_preview.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

const char kCheckedVersionKey[] = "Software\\BokarinTest\\Checked\\37.0";

class BothIdesBackup : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(test::ToHostPath(set_.Folder()));
        fs::create_directories(test::ToHostPath(root_ + "bin"));
        item_.SetAppPath(root_ + "bin\\bds.exe");
        item_.SetVersionKey(kCheckedVersionKey);
        item_.SetKnownPackagesKey(std::string(kCheckedVersionKey) + "\\Known Packages");
        item_.SetLibraryKey(std::string(kCheckedVersionKey) + "\\Library");
        WriteRootPath(set_, root_);
    }

    // A file of the backup, by its name.
    std::string File(const char* name) const { return set_.Folder() + name; }

    void WriteList(const std::string& file, const std::string& key, const std::string& values) {
        test::WriteFile(test::ToHostPath(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" +
                                                    std::string(kCheckedVersionKey) + "\\" + key +
                                                    "]\r\n" + values + "\r\n");
    }

    test::ScratchFolder scratch_;
    test::ScratchRegistryKey key_{"Software\\BokarinTest\\Checked"};
    const BackupSet set_{scratch_.SystemPath("BDS37.0"), BackupSet::Kind::Installation};
    const std::string root_ = scratch_.SystemPath("Studio") + "\\";
    TDelphiItem item_;
};

TEST_F(BothIdesBackup, VerifyChecksEveryLaterFileTheBackupHolds) {
    WriteList(File("KnownPackages64.reg"), "Known Packages x64", "");
    test::WriteFile(test::ToHostPath(File("Experts64.reg")), "not a reg file");
    const std::string archive64 = File("Bpl64.dat");
    test::WriteFile(test::ToHostPath(archive64), "PK\x03\x04 cut short");
    std::map<std::string, std::string> findings;
    for (const FileCheck& check : VerifyBackup(set_)) {
        findings[check.path] = (check.ok ? "ok " : "bad ") + check.finding;
    }
    EXPECT_EQ(findings[File("KnownPackages64.reg")], "ok 正常");
    EXPECT_EQ(findings[File("Experts64.reg")], "bad 不是REGEDIT4文件");
    EXPECT_EQ(findings[archive64].rfind("bad 损坏：", 0), 0u) << findings[archive64];
    // Files the backup does not hold are no finding; the original four always are.
    EXPECT_EQ(findings.count(File("DisabledPackages.reg")), 0u);
    EXPECT_EQ(findings[set_.KnownPackagesFile()], "bad 缺少");
    EXPECT_EQ(findings.size(), 7u);
}

TEST_F(BothIdesBackup, DiffNamesTheChangesOfEachLaterListByItsKey) {
    WriteList(File("KnownPackages64.reg"), "Known Packages x64",
              "\"C:\\\\Bpl\\\\Win64\\\\Kept.bpl\"=\"Kept\"\r\n"
              "\"C:\\\\Bpl\\\\Win64\\\\Back.bpl\"=\"Back\"\r\n");
    WriteList(File("EnvironmentVariables.reg"), "Environment Variables",
              "\"DEVEXPRESS\"=\"C:\\\\DevEx\"\r\n");
    {
        TRegistry registry;
        ASSERT_TRUE(
            registry.OpenKey(std::string(kCheckedVersionKey) + "\\Known Packages x64", true));
        registry.WriteString("C:\\Bpl\\Win64\\Kept.bpl", "Kept");
        registry.WriteString("C:\\Bpl\\Win64\\Added.bpl", "Added since");
        ASSERT_TRUE(registry.OpenKey(
            "\\" + std::string(kCheckedVersionKey) + "\\Environment Variables", true));
        registry.WriteString("DEVEXPRESS", "D:\\Other");
    }
    EXPECT_EQ(PreviewRestore(item_, set_),
              (std::vector<std::string>{
                  "Known Packages x64 添加 C:\\Bpl\\Win64\\Back.bpl = \"Back\"",
                  "Known Packages x64 删除 C:\\Bpl\\Win64\\Added.bpl",
                  "Environment Variables 更改 DEVEXPRESS：\"D:\\Other\" → \"C:\\DevEx\""}));
}

} // namespace
} // namespace bk
