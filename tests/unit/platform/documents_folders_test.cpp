#include "platform/documents_folders.h"
#include "platform/environment.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// Both folders exist and are named without a trailing backslash: on Windows the shell's own
// (under Wine C:\users\Public\Documents and C:\users\<name>\Documents), on POSIX the stand-ins
// below the folders the two variables name.
TEST(DocumentsFolders, NameExistingFoldersWithoutTrailingBackslash) {
    const std::string base = TempFolder() + "bk-documents-test";
    const std::string common = base + "\\Public\\Documents";
    const std::string personal = base + "\\Dev\\Documents";
    for (const std::string& folder : {base, base + "\\Public", common, base + "\\Dev", personal}) {
        CreateDir(folder);
    }
    ASSERT_TRUE(SetEnvVariable("PUBLIC", base + "\\Public"));
    ASSERT_TRUE(SetEnvVariable("USERPROFILE", base + "\\Dev"));
    for (const std::string& folder : {CommonDocumentsFolder(), PersonalDocumentsFolder()}) {
        SCOPED_TRACE(folder);
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder.back(), '\\');
        EXPECT_TRUE(DirectoryExists(folder));
    }
    EXPECT_NE(CommonDocumentsFolder(), PersonalDocumentsFolder());
    for (const std::string& folder : {personal, base + "\\Dev", common, base + "\\Public", base}) {
        RemoveDir(folder);
    }
}

} // namespace
} // namespace bk
