// The commands' path helpers: %NAME% expansion, package lists, root rewrites.
#include "app/backup/root_rewrite.h"
#include "catalogue/saved_setup.h"
#include "platform/file_system.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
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

} // namespace
} // namespace bk
