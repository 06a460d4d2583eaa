// /verify and /diff over the files a backup of both IDEs holds besides the original four.
#include "app/backup/backup_check.h"
#include "app/backup/restore_preview.h"
#include "platform/reg_file_text.h"
#include "platform/utf16_text.h"
#include "registry/reg_text.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// Lies below the key that key_ empties and removes, so every value these tests write is gone after
// each test.
const char kCheckedVersionKey[] = "Software\\BokarinTest\\Checked\\37.0";

// Each test gets a scratch backup folder "BDS37.0" and a fake install folder "Studio\\bin". The
// item's version, package and library keys all point below kCheckedVersionKey.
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

    // Writes a REGEDIT4 file with one section below the checked version key. The values are
    // inserted as given, so an empty string leaves the section empty.
    void WriteList(const std::string& file, const std::string& key, const std::string& values) {
        test::WriteFile(test::ToHostPath(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" +
                                                    std::string(kCheckedVersionKey) + "\\" + key +
                                                    "]\r\n" + values + "\r\n");
    }

    // Members are built in declaration order. scratch_ must come before set_ and root_, whose
    // initializers call its SystemPath.
    test::ScratchFolder scratch_;
    test::ScratchRegistryKey key_{"Software\\BokarinTest\\Checked"};
    const BackupSet set_{scratch_.SystemPath("BDS37.0"), BackupSet::Kind::Installation};
    const std::string root_ = scratch_.SystemPath("Studio") + "\\";
    TDelphiItem item_;
};

TEST_F(BothIdesBackup, VerifyChecksEveryLaterFileTheBackupHolds) {
    WriteList(File("KnownPackages64.reg"), "Known Packages x64", "");
    // Three later files are written: a valid empty list, text without the REGEDIT4 header, and an
    // archive that begins with a zip header but ends early.
    test::WriteFile(test::ToHostPath(File("Experts64.reg")), "not a reg file");
    const std::string archive64 = File("Bpl64.dat");
    test::WriteFile(test::ToHostPath(archive64), "PK\x03\x04 cut short");
    std::map<std::string, std::string> findings;
    for (const FileCheck& check : VerifyBackup(set_, item_)) {
        findings[check.path] = (check.ok ? "ok " : "bad ") + check.finding;
    }
    EXPECT_EQ(findings[File("KnownPackages64.reg")], "ok 正常");
    EXPECT_EQ(findings[File("Experts64.reg")], "bad 不是REGEDIT4文件");
    // Only the prefix is checked, because the text after the colon comes from the archive reader.
    // The streamed finding is printed if the check fails.
    EXPECT_EQ(findings[archive64].rfind("bad 损坏：", 0), 0u) << findings[archive64];
    // Files the backup does not hold are no finding; the original four always are.
    EXPECT_EQ(findings.count(File("DisabledPackages.reg")), 0u);
    EXPECT_EQ(findings[set_.KnownPackagesFile()], "bad 缺少");
    // 7 = the three files written here plus the original four, which are reported even when
    // missing.
    EXPECT_EQ(findings.size(), 7u);
}

// A file of the backup folder that names a key besides its own is what a restore refuses: the
// finding names the line and the key, made printable.
TEST_F(BothIdesBackup, VerifyNamesAKeyOutsideTheFilesOwn) {
    const std::string own = "HKEY_CURRENT_USER\\" + std::string(kCheckedVersionKey);
    test::WriteFile(
        test::ToHostPath(set_.LibraryFile()),
        "REGEDIT4\r\n\r\n[" + own +
            "\\Library\\Win32]\r\n\"A\"=\"1\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
            "\"x\"=\"evil.exe\"\r\n");
    test::WriteFile(test::ToHostPath(File("Experts.reg")),
                    "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\Known "
                    "Packages]\r\n");
    test::WriteFile(test::ToHostPath(File("DisabledPackages.reg")),
                    "REGEDIT4\r\n\r\n[" + own + "\\Disabled\x1b[2JPackages]\r\n");
    // A subkey of the file's own key is accepted, as CppPaths.reg's Win64 section shows next.
    WriteList(File("Experts64.reg"), "Experts x64\\Sub", "\"B\"=\"2\"");
    WriteList(File("CppPaths.reg"), "C++\\Paths\\Win64", "\"IncludePath\"=\"$(BDSINCLUDE)\"");
    // The 2006 key's file naming the later versions' key.
    WriteList(File("CppPaths2006.reg"), "C++\\Paths", "\"IncludePath\"=\"x\"");
    std::map<std::string, std::string> findings;
    for (const FileCheck& check : VerifyBackup(set_, item_)) {
        findings[check.path] = (check.ok ? "ok " : "bad ") + check.finding;
    }
    const std::string refused = "bad 含有不属于它的注册表项，还原时不会导入：";
    EXPECT_EQ(findings[set_.LibraryFile()],
              refused +
                  "第 6 行写入注册表项“HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                  "CurrentVersion\\Run”，不属于“" +
                  own + "\\Library”");
    EXPECT_EQ(findings[File("Experts.reg")],
              refused +
                  "第 3 行删除注册表项“HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\"
                  "Known Packages”，不属于“" +
                  own + "\\Experts”");
    EXPECT_EQ(findings[File("DisabledPackages.reg")],
              refused + "第 3 行不是有效的注册表项行：“[" + own + "\\Disabled\\x1B[2JPackages]”");
    EXPECT_EQ(findings[File("Experts64.reg")], "ok 正常");
    EXPECT_EQ(findings[File("CppPaths.reg")], "ok 正常");
    // Only the refusal prefix is checked here.
    EXPECT_EQ(findings[File("CppPaths2006.reg")].rfind(refused, 0), 0u)
        << findings[File("CppPaths2006.reg")];
}

TEST_F(BothIdesBackup, DiffNamesTheChangesOfEachLaterListByItsKey) {
    // The file holds Kept and Back, while the registry holds Kept and Added. The expected diff is
    // therefore an add for Back and a delete for Added, with no line for Kept, whose value
    // matches.
    WriteList(File("KnownPackages64.reg"), "Known Packages x64",
              "\"C:\\\\Bpl\\\\Win64\\\\Kept.bpl\"=\"Kept\"\r\n"
              "\"C:\\\\Bpl\\\\Win64\\\\Back.bpl\"=\"Back\"\r\n");
    WriteList(File("EnvironmentVariables.reg"), "Environment Variables",
              "\"DEVEXPRESS\"=\"C:\\\\DevEx\"\r\n");
    // The C++ paths are imported over the current ones, as the library is: a value added since
    // stays, and no removal is named.
    WriteList(File("CppPaths.reg"), "C++\\Paths\\Win32", "\"IncludePath\"=\"$(BDSINCLUDE)\"\r\n");
    {
        // The block ends this TRegistry before PreviewRestore reads the same keys.
        TRegistry registry;
        ASSERT_TRUE(
            registry.OpenKey(std::string(kCheckedVersionKey) + "\\Known Packages x64", true));
        registry.WriteString("C:\\Bpl\\Win64\\Kept.bpl", "Kept");
        registry.WriteString("C:\\Bpl\\Win64\\Added.bpl", "Added since");
        ASSERT_TRUE(registry.OpenKey(
            "\\" + std::string(kCheckedVersionKey) + "\\Environment Variables", true));
        registry.WriteString("DEVEXPRESS", "D:\\Other");
        ASSERT_TRUE(
            registry.OpenKey("\\" + std::string(kCheckedVersionKey) + "\\C++\\Paths\\Win32", true));
        registry.WriteString("IncludePath", "C:\\Elsewhere");
        registry.WriteString("UserIncludePath", "added since");
    }
    // No removal is named for UserIncludePath: the C++ paths list only names the changed
    // IncludePath, and it is labelled by its Win32 subkey under "C++\\Paths".
    EXPECT_EQ(PreviewRestore(item_, set_),
              (std::vector<std::string>{
                  "Known Packages x64 添加 C:\\Bpl\\Win64\\Back.bpl = \"Back\"",
                  "Known Packages x64 删除 C:\\Bpl\\Win64\\Added.bpl",
                  "Environment Variables 更改 DEVEXPRESS：\"D:\\Other\" → \"C:\\DevEx\"",
                  "C++\\Paths 更改 Win32\\IncludePath：\"C:\\Elsewhere\" → \"$(BDSINCLUDE)\""}));
}

// A list saved in the UTF-16 form (names the code page cannot hold) is compared with the registry
// exactly: a name written as '?' by the ANSI interface is another name, not the same one.
TEST_F(BothIdesBackup, DiffComparesAListOfTheUtf16FormExactly) {
    const std::string hangul = "C:\\Bpl\\\xED\x95\x9C\xEA\xB8\x80.bpl"; // 한글
    // "\xFF\xFE" is the UTF-16 little-endian byte order mark. It is followed by the REGEDIT5-style
    // text converted from UTF-8.
    test::WriteFile(test::ToHostPath(File("KnownPackages64.reg")),
                    "\xFF\xFE" + Utf8ToUtf16Le(std::string(kRegedit5Header) +
                                               "\r\n\r\n[HKEY_CURRENT_USER\\" + kCheckedVersionKey +
                                               "\\Known Packages x64]\r\n\"" + RegEscape(hangul) +
                                               "\"=\"\xED\x95\x9C\"\r\n"));
    {
        TRegistry registry(TRegEncoding::Unicode);
        ASSERT_TRUE(
            registry.OpenKey(std::string(kCheckedVersionKey) + "\\Known Packages x64", true));
        registry.WriteString(hangul, "old");
        registry.WriteString("C:\\Bpl\\??.bpl", "\xED\x95\x9C");
    }
    EXPECT_EQ(PreviewRestore(item_, set_),
              (std::vector<std::string>{"Known Packages x64 更改 " + hangul +
                                            "：\"old\" → \"\xED\x95\x9C\"",
                                        "Known Packages x64 删除 C:\\Bpl\\??.bpl"}));
}

} // namespace
} // namespace bk
