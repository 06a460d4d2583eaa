// The folder as used on POSIX: symbolic links are followed in the part that exists, and the
// root stays the root.
#include "platform/folder_as_used.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

TEST(FolderAsUsedPosix, ALinkIntoTheWindowsFolderIsFollowed) {
    test::ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "Windows" / "System32");
    fs::create_directory_symlink(scratch.Path() / "Windows", scratch.Path() / "Innocent");
    const std::string windows = FolderAsUsed(scratch.SystemPath("Windows"));
    EXPECT_EQ(FolderAsUsed(scratch.SystemPath("Innocent\\System32")), windows + "\\System32");
    EXPECT_EQ(FolderAsUsed(scratch.SystemPath("Innocent.\\System32\\Bpl")),
              windows + "\\System32\\Bpl");
}

TEST(FolderAsUsedPosix, TheRootStaysTheRoot) {
    EXPECT_EQ(FolderAsUsed("\\"), "\\");
    EXPECT_EQ(FolderAsUsed("\\.."), "\\");
    EXPECT_EQ(FolderAsUsed("\\..\\tmp\\..\\"), "\\");
}

} // namespace
} // namespace bk
