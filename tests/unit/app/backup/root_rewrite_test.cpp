// The commands' path helpers: %NAME% expansion, package lists, root rewrites.
#include "app/backup/root_rewrite.h"
#include "catalogue/saved_setup.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/reg_file_text.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "platform/utf16_text.h"
#include "registry/reg_export.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

TEST(ReplaceRootPath, RewritesAnExportedPackageListWhateverTheLetterCase) {
    const std::string key = "Software\\Bokarin Test App\\Delphi\\7.0\\Known Packages";
    test::ScratchRegistryKey scratch("Software\\Bokarin Test App");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString("$(DELPHI)\\Bin\\dclie70.bpl", "Internet Explorer Components");
    registry.WriteString("C:\\Program Files\\Borland\\Delphi7\\Bin\\dclact70.bpl", "ActionBar");
    registry.WriteString("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\my.bpl",
                         "C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\ (mine)");
    registry.CloseKey();

    test::ScratchFolder folder;
    const std::string file = folder.SystemPath("KnownPackages.reg");
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, KnownPackagesRow().replacedWhole);
    const std::string saved = test::ReadFile(folder.Path() / "KnownPackages.reg");
    const std::string copy =
        ReplaceRootPathInTempCopy(file, "c:\\PROGRAM FILES\\borland\\DELPHI7\\", "D:\\Delphi 7\\");
    struct RemoveCopy {
        std::string path;
        ~RemoveCopy() { RemoveFile(path); }
    } removeCopy{copy};
    EXPECT_EQ(copy.substr(copy.size() - 4), ".reg");
    // The backup is only read: byte for byte what the export wrote.
    EXPECT_EQ(test::ReadFile(folder.Path() / "KnownPackages.reg"), saved);

    const std::string head = "[HKEY_CURRENT_USER\\" + key + "]\r\n";
    EXPECT_EQ(test::ReadFile(test::ToHostPath(copy)),
              "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\" + key + "]\r\n" + head +
                  "\"$(DELPHI)\\\\Bin\\\\dclie70.bpl\"=\"Internet Explorer Components\"\r\n"
                  "\"D:\\\\Delphi 7\\\\Bin\\\\dclact70.bpl\"=\"ActionBar\"\r\n"
                  "\"D:\\\\Delphi 7\\\\Projects\\\\Bpl\\\\my.bpl\"="
                  "\"D:\\\\Delphi 7\\\\Projects\\\\Bpl\\\\ (mine)\"\r\n");

    // What the registry editor makes of it: the package list of the new folder only.
    ASSERT_EQ(ImportRegFile(copy, 120000).status, RunStatus::Done);
    ASSERT_TRUE(registry.OpenKey(key, false));
    std::vector<std::string> names;
    registry.GetValueNames(names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"$(DELPHI)\\Bin\\dclie70.bpl",
                                               "D:\\Delphi 7\\Bin\\dclact70.bpl",
                                               "D:\\Delphi 7\\Projects\\Bpl\\my.bpl"}));
    EXPECT_EQ(registry.ReadString("D:\\Delphi 7\\Projects\\Bpl\\my.bpl"),
              "D:\\Delphi 7\\Projects\\Bpl\\ (mine)");
}

TEST(ReplaceRootPath, ReplacesWithoutOverlapAndNormalisesLineEnds) {
    test::ScratchFolder folder;
    const std::string file = folder.SystemPath("f.reg");
    const std::string target = folder.SystemPath("out.reg");
    const std::string saved = "a=C:\\\\x\\\\C:\\\\x\\\\\rb\nc\r\n\r\nlast";
    test::WriteFile(folder.Path() / "f.reg", saved);
    ReplaceRootPath(file, "C:\\x\\", "C:\\x\\x\\", target);
    EXPECT_EQ(test::ReadFile(folder.Path() / "out.reg"),
              "a=C:\\\\x\\\\x\\\\C:\\\\x\\\\x\\\\\r\nb\r\nc\r\n\r\nlast\r\n");
    EXPECT_EQ(test::ReadFile(folder.Path() / "f.reg"), saved);

    // An empty old root is never found, and a root is never replaced by an empty text (every
    // package path would turn relative): the text is copied in its normal form.
    test::WriteFile(folder.Path() / "f.reg", "one\nC:\\\\D7\\\\two");
    for (const auto& [oldRoot, newRoot] :
         {std::pair<std::string, std::string>{"", "D:\\"}, {"C:\\D7\\", ""}}) {
        ReplaceRootPath(file, oldRoot, newRoot, target);
        EXPECT_EQ(test::ReadFile(folder.Path() / "out.reg"), "one\r\nC:\\\\D7\\\\two\r\n")
            << oldRoot << " -> " << newRoot;
    }
}

TEST(ReplaceRootPath, AMissingFileGivesAnEmptyCopyAReadOnlyTargetRaises) {
    test::ScratchFolder folder;
    ReplaceRootPath(folder.SystemPath("missing.reg"), "C:\\D7\\", "D:\\D7\\",
                    folder.SystemPath("new.reg"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "new.reg"), "");

    test::WriteFile(folder.Path() / "f.reg", "C:\\\\D7\\\\\r\n");
    test::WriteFile(folder.Path() / "ro.reg", "old\r\n");
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("ro.reg"), faReadOnly));
    EXPECT_THROW(ReplaceRootPath(folder.SystemPath("f.reg"), "C:\\D7\\", "D:\\D7\\",
                                 folder.SystemPath("ro.reg")),
                 EFCreateError);
    EXPECT_EQ(test::ReadFile(folder.Path() / "ro.reg"), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

// Expandable and multi-string data is hex in the file, in the file's own encoding: the folders in
// it are rewritten too, in either form, with every pair of the list (the root, a user's folder).
TEST(RewritePaths, RewritesFoldersInsideExpandableAndMultiStringData) {
    const std::string key = "Software\\Bokarin Test App\\Library";
    const std::string oldRoot = "C:\\Program Files\\Borland\\Delphi7\\";
    // José: code pages 1252 and 936 both hold the é.
    const std::string oldDocs = "C:\\Users\\Jos\xC3\xA9\\Documents\\";
    if (!AnsiNameOf(oldDocs)) {
        GTEST_SKIP() << "the ANSI code page holds no \xC3\xA9";
    }
    // The pairs are system text, as the backup's settings and the folders here are.
    const std::vector<TPathRewrite> rewrites = {
        {"c:\\program files\\BORLAND\\delphi7\\", "D:\\Delphi 7\\"},
        {Utf8ToAnsi(oldDocs), "E:\\Docs\\"}};
    for (const TRegFileForm form : {TRegFileForm::Automatic, TRegFileForm::Unicode}) {
        SCOPED_TRACE(form == TRegFileForm::Unicode ? "UTF-16 form" : "REGEDIT4");
        test::ScratchRegistryKey scratch("Software\\Bokarin Test App");
        TRegistry registry(TRegEncoding::Unicode);
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteExpandString(oldRoot + "Bin\\x.bpl",
                                   oldRoot + "Lib;" + oldDocs + "Src;%BDS%\\Lib");
        registry.WriteRawValue(
            "Paths", {kRegMultiSz, Utf8ToUtf16Le(oldRoot + "Imports" + std::string(1, '\0') +
                                                 oldDocs + std::string(2, '\0'))});
        registry.WriteString("Plain", oldDocs + "x");
        registry.CloseKey();
        test::ScratchFolder folder;
        const std::string file = folder.SystemPath("lib.reg");
        ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, false, form);
        const std::string saved = test::ReadFile(folder.Path() / "lib.reg");
        test::WriteFile(folder.Path() / "new.reg", RewritePaths(saved, rewrites));
        EXPECT_EQ(IsUnicodeRegFile(test::ReadFile(folder.Path() / "new.reg")),
                  IsUnicodeRegFile(saved));

        ASSERT_TRUE(registry.DeleteKey(key));
        ASSERT_EQ(ImportRegFile(folder.SystemPath("new.reg"), 120000).status, RunStatus::Done);
        ASSERT_TRUE(registry.OpenKey(key, false));
        std::vector<std::string> names;
        registry.GetValueNames(names);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"D:\\Delphi 7\\Bin\\x.bpl", "Paths", "Plain"}));
        RegValue value;
        ASSERT_TRUE(registry.ReadRawValue("D:\\Delphi 7\\Bin\\x.bpl", value));
        EXPECT_EQ(value.type, kRegExpandSz);
        EXPECT_EQ(registry.ReadString("D:\\Delphi 7\\Bin\\x.bpl"),
                  "D:\\Delphi 7\\Lib;E:\\Docs\\Src;%BDS%\\Lib");
        ASSERT_TRUE(registry.ReadRawValue("Paths", value));
        const std::string zero(1, '\0');
        EXPECT_EQ(value, (RegValue{kRegMultiSz, Utf8ToUtf16Le("D:\\Delphi 7\\Imports" + zero +
                                                              "E:\\Docs\\" + zero + zero)}));
        EXPECT_EQ(registry.ReadString("Plain"), "E:\\Docs\\x");
    }
}

// One pass over the text: where two folders start at one place the longer one is rewritten, and
// what a pair wrote is never taken up by another. Malformed hex data stays as it was.
TEST(RewritePaths, TheLongestPairWinsAndNoPairRewritesAnothersResult) {
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n"
                             "\"C:\\\\A\\\\B\\\\x\"=\"C:\\\\A\\\\y\"\r\n"
                             "\"C:\\\\A\\\\z\"=hex(2):43,3A,5C,41,5C,zz\r\n";
    const std::vector<TPathRewrite> rewrites = {
        {"C:\\A\\", "C:\\B\\"}, {"C:\\A\\B\\", "D:\\"}, {"C:\\B\\", "Z:\\"}};
    EXPECT_EQ(RewritePaths(text, rewrites), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n"
                                            "\"D:\\\\x\"=\"C:\\\\B\\\\y\"\r\n"
                                            "\"C:\\\\B\\\\z\"=hex(2):43,3A,5C,41,5C,zz\r\n");
    // And the same in the UTF-16 form, which stays UTF-16.
    const std::string utf16 =
        "\xFF\xFE" + Utf8ToUtf16Le(std::string(kRegedit5Header) + text.substr(8));
    EXPECT_EQ(Utf16LeToUtf8(RewritePaths(utf16, rewrites).substr(2)),
              std::string(kRegedit5Header) + RewritePaths(text, rewrites).substr(8));
}

} // namespace
} // namespace bk
