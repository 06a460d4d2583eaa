// Files and folders by path: existence, folders, renames, attributes, temporary files, drives.
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_case.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

TEST(FileSystem, ExistenceAndFolders) {
    ScratchFolder folder;
    const std::string sub = folder.SystemPath("sub");
    EXPECT_FALSE(DirectoryExists(sub));
    // CreateDir fails on a folder that already exists and on one whose parent is missing, so it
    // makes one level at a time.
    EXPECT_TRUE(CreateDir(sub));
    EXPECT_FALSE(CreateDir(sub));
    EXPECT_TRUE(DirectoryExists(sub));
    // A trailing backslash still names the folder, and FileExists does not count a folder as a
    // file.
    EXPECT_TRUE(DirectoryExists(sub + "\\"));
    EXPECT_FALSE(FileExists(sub));
    EXPECT_FALSE(CreateDir(folder.SystemPath("a\\b"))); // the parent is missing

    test::WriteFile(folder.Path() / "sub" / "f.txt", "x");
    EXPECT_TRUE(FileExists(sub + "\\f.txt"));
    EXPECT_FALSE(DirectoryExists(sub + "\\f.txt"));
    // RemoveDir refuses a folder that still holds f.txt; removing the file a second time fails,
    // and after that the empty folder can be removed.
    EXPECT_FALSE(RemoveDir(sub)); // not empty
    EXPECT_TRUE(RemoveFile(sub + "\\f.txt"));
    EXPECT_FALSE(RemoveFile(sub + "\\f.txt"));
    EXPECT_TRUE(RemoveDir(sub));
    EXPECT_FALSE(DirectoryExists(sub));
}

TEST(FileSystem, RenameKeepsAnExistingTargetRenameReplacingSwapsIt) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a.txt", "a");
    test::WriteFile(folder.Path() / "b.txt", "b");
    // RenameFile refuses an existing target and leaves b.txt untouched; to a free name it moves
    // a.txt away.
    EXPECT_FALSE(RenameFile(folder.SystemPath("a.txt"), folder.SystemPath("b.txt")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "b.txt"), "b");
    EXPECT_TRUE(RenameFile(folder.SystemPath("a.txt"), folder.SystemPath("c.txt")));
    EXPECT_FALSE(FileExists(folder.SystemPath("a.txt")));

    // RenameReplacing overwrites b.txt with c.txt, which held "a", and removes c.txt; with the
    // source gone, the second call fails.
    EXPECT_TRUE(RenameReplacing(folder.SystemPath("c.txt"), folder.SystemPath("b.txt")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "b.txt"), "a");
    EXPECT_FALSE(FileExists(folder.SystemPath("c.txt")));
    EXPECT_FALSE(RenameReplacing(folder.SystemPath("c.txt"), folder.SystemPath("b.txt")));
}

// A move by rename only: onto an existing file it fails as a failure, not as another volume, and
// changes neither file. (Another volume: UndoSetOnDisk, where the host has one.)
TEST(FileSystem, MoveByRenameMovesOrSaysWhyNot) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a.txt", "a");
    test::WriteFile(folder.Path() / "b.txt", "b");
    // Onto an existing file the outcome is Failed, and both files keep their contents.
    EXPECT_EQ(MoveByRename(folder.SystemPath("a.txt"), folder.SystemPath("b.txt")),
              MoveOutcome::Failed);
    EXPECT_EQ(test::ReadFile(folder.Path() / "a.txt"), "a");
    EXPECT_EQ(test::ReadFile(folder.Path() / "b.txt"), "b");
    // A move into a subfolder of the same folder is a plain rename, so the outcome is Moved and
    // the source name no longer exists.
    std::filesystem::create_directories(folder.Path() / "aside");
    EXPECT_EQ(MoveByRename(folder.SystemPath("a.txt"), folder.SystemPath("aside\\a.txt")),
              MoveOutcome::Moved);
    EXPECT_EQ(test::ReadFile(folder.Path() / "aside" / "a.txt"), "a");
    EXPECT_FALSE(FileExists(folder.SystemPath("a.txt")));
}

TEST(FileSystem, Attributes) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "plain.txt", "x");
    // A hidden file for both backends: a dot name (POSIX) with the hidden bit set (Windows).
    test::WriteFile(folder.Path() / ".hidden", "x");
    CreateDir(folder.SystemPath("dir"));

    // Each result is masked with faAnyFile before comparing, so only the bits in that mask count:
    // a plain file shows only the archive bit, a folder only the directory bit, and a missing path
    // gives -1.
    EXPECT_EQ(FileGetAttr(folder.SystemPath("plain.txt")) & faAnyFile, faArchive);
    EXPECT_EQ(FileGetAttr(folder.SystemPath("dir")) & faAnyFile, faDirectory);
    EXPECT_EQ(FileGetAttr(folder.SystemPath("missing")), -1);

    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".hidden"), faHidden | faArchive));
    EXPECT_NE(FileGetAttr(folder.SystemPath(".hidden")) & faHidden, 0);

    // Setting read-only with archive, then archive alone, shows that FileSetAttr replaces the
    // attributes rather than adding to them.
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("plain.txt"), faReadOnly | faArchive));
    EXPECT_EQ(FileGetAttr(folder.SystemPath("plain.txt")) & faAnyFile, faReadOnly | faArchive);
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("plain.txt"), faArchive));
    EXPECT_EQ(FileGetAttr(folder.SystemPath("plain.txt")) & faAnyFile, faArchive);
}

TEST(FileSystem, TempFolderAndUniqueTempFiles) {
    const std::string temp = TempFolder();
    ASSERT_FALSE(temp.empty());
    // TempFolder ends in a backslash and names a folder that exists.
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(DirectoryExists(temp));

    ScratchFolder folder;
    // The folder is given once without and once with a trailing backslash; with number 0 each call
    // creates a new empty file, so the two names differ, and both start with the folder path
    // followed by BKZ.
    const std::string first = MakeUniqueTempFile(folder.SystemPath(), "BKZip", 0);
    const std::string second = MakeUniqueTempFile(folder.SystemPath() + "\\", "BKZ", 0);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    const std::string stem = folder.SystemPath("BKZ");
    EXPECT_EQ(first.rfind(stem, 0), 0u) << first;
    EXPECT_EQ(second.rfind(stem, 0), 0u) << second;
    EXPECT_TRUE(FileExists(first));
    // The created file exists and is empty.
    EXPECT_EQ(test::ReadFile(folder.Path() / first.substr(first.find_last_of('\\') + 1)), "");
    // With a number of its own, only the name is formed.
    const std::string named = MakeUniqueTempFile(folder.SystemPath(), "BKZ", 0x1A);
    // With a nonzero number only a name is formed, from the prefix, the number in hex and .TMP:
    // 0x1A gives BKZ1A.TMP, compared without regard to case, and no file is created.
    EXPECT_EQ(AnsiCompareText(named, stem + "1A.TMP"), 0) << named; // Wine writes "1a.tmp"
    EXPECT_FALSE(FileExists(named));
    // A missing folder gives an empty string instead of a name.
    EXPECT_EQ(MakeUniqueTempFile(folder.SystemPath("missing"), "BKZ", 0), "");
}

TEST(FileSystem, ThirtyTwoBitViewMapsOnlyTheSystemFolder) {
    std::string system;
    ASSERT_TRUE(ExpandEnvironmentText("%SystemRoot%\\System32", system));
    // A System32 below another folder, the system folder with an extra letter, empty text and a
    // bare drive all pass through unchanged.
    const std::string others[] = {"C:\\Tools\\System32\\a.bpl", system + "x\\a.bpl", "", "C:"};
    for (const std::string& path : others) {
        EXPECT_EQ(ThirtyTwoBitView(path), path);
    }
#ifdef _WIN32
    // This build is a 64-bit program: 32-bit programs' system folder is another one.
    std::string wow64;
    ASSERT_TRUE(ExpandEnvironmentText("%SystemRoot%\\SysWOW64", wow64));
    // On 64-bit Windows the system folder, with or without trailing backslash and in any letter
    // case, maps to SysWOW64 with the rest of the path kept; results are compared upper-cased.
    EXPECT_EQ(AnsiUpperCase(ThirtyTwoBitView(system + "\\")), AnsiUpperCase(wow64 + "\\"));
    EXPECT_EQ(AnsiUpperCase(ThirtyTwoBitView(AnsiUpperCase(system) + "\\rtl70.bpl")),
              AnsiUpperCase(wow64 + "\\rtl70.bpl"));
    EXPECT_EQ(AnsiUpperCase(ThirtyTwoBitView(system)), AnsiUpperCase(wow64));
#else
    // Elsewhere even the system folder itself is left unchanged.
    EXPECT_EQ(ThirtyTwoBitView(system + "\\"), system + "\\");
#endif
}

TEST(FileSystem, CurrentFolder) {
    ScratchFolder folder;
    const std::string before = CurrentFolder();
    // The current folder is changed and restored within the test; in between, a relative name
    // resolves against the scratch folder.
    ASSERT_TRUE(SetCurrentFolder(folder.SystemPath()));
    test::WriteFile(folder.Path() / "here.txt", "x");
    EXPECT_TRUE(FileExists("here.txt"));
    ASSERT_TRUE(SetCurrentFolder(before));
    // A missing folder is refused as the current folder.
    EXPECT_FALSE(SetCurrentFolder(folder.SystemPath("missing")));
}

} // namespace
} // namespace bk
