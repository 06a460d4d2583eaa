// Directory search on real folders: order, recursion, wildcard folder levels, attribute filter.
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "test_support.h"
#include "ziplib/dir_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace bk {
namespace {

using test::ScratchFolder;

constexpr uint32_t kWriterMask = 0x39; // read-only, volume label, folder, archive

// Drains one search into a list in the order it hands paths out. An empty path from NextFoundPath
// is taken as the end, so the loop stops at the first one.
std::vector<std::string> SearchAll(const std::string& folder, uint32_t mask, bool recurse,
                                   const std::string& pattern) {
    TDirSearch search(folder, mask, recurse, pattern);
    std::vector<std::string> results;
    TSearchRec found;
    for (std::string path = search.NextFoundPath(found); !path.empty();
         path = search.NextFoundPath(found)) {
        results.push_back(path);
    }
    return results;
}

// The names of a folder in the platform's listing order, "." and ".." left out.
std::vector<std::string> ListingOrder(const std::string& folder) {
    std::vector<std::string> names;
    FolderListing listing;
    // First and Next return 0 while there is an entry. With faAnyFile every entry is listed, so
    // the recursion test compares against the platform's real order instead of assuming an
    // alphabetical one.
    for (int r = listing.First(folder + "\\*.*", faAnyFile); r == 0; r = listing.Next()) {
        if (listing.Entry().Name != "." && listing.Entry().Name != "..") {
            names.push_back(listing.Entry().Name);
        }
    }
    return names;
}

TEST(DirSearch, FilesOfOneFolderWithASingleBackslash) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "x.txt", "12345");
    test::WriteFile(folder.Path() / "y.bin", "");
    // The pattern is upper case and the file lower case, so the match must ignore case; y.bin
    // fails on its extension. found receives the entry's own name and its size, which is 5 for
    // "12345".
    TDirSearch search(folder.SystemPath(), kWriterMask, false, "*.TXT");
    TSearchRec found;
    EXPECT_EQ(search.NextFoundPath(found), folder.SystemPath("x.txt"));
    EXPECT_EQ(found.Name, "x.txt");
    EXPECT_EQ(found.Size, 5);
    // After the only match the search returns an empty string. SearchAll relies on this as its end
    // marker.
    EXPECT_EQ(search.NextFoundPath(found), "");
    // The trailing backslash makes no difference.
    EXPECT_EQ(SearchAll(folder.SystemPath() + "\\", kWriterMask, false, "*.txt"),
              std::vector<std::string>{folder.SystemPath("x.txt")});
}

TEST(DirSearch, NamesWithoutExtension) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "README", "r");
    test::WriteFile(folder.Path() / "x.txt", "x");
    const std::string readme = folder.SystemPath("README");
    // Both "*.*" and "*" must match README even though it has no dot. "*." below matches only
    // names without an extension.
    for (const char* pattern : {"*.*", "*"}) {
        auto results = SearchAll(folder.SystemPath(), kWriterMask, false, pattern);
        EXPECT_EQ(results.size(), 2u) << pattern;
        EXPECT_NE(std::find(results.begin(), results.end(), readme), results.end()) << pattern;
    }
    EXPECT_EQ(SearchAll(folder.SystemPath(), kWriterMask, false, "*."),
              std::vector<std::string>{readme});
}

TEST(DirSearch, RecursionIsDepthFirstAndPreOrderInListingOrder) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a.txt", "a");
    test::WriteFile(folder.Path() / "b" / "inner.txt", "i");
    test::WriteFile(folder.Path() / "b" / "deeper" / "leaf.txt", "l");
    test::WriteFile(folder.Path() / "c.txt", "c");
    // The expected list is built from the real listing. Each folder appears with a trailing
    // backslash just before its contents, those contents follow in their own listing order, and
    // the search then resumes with the next sibling. Folders are returned although their names do
    // not match "*.txt".
    std::vector<std::string> expected;
    for (const std::string& name : ListingOrder(folder.SystemPath())) {
        if (name == "b") {
            expected.push_back(folder.SystemPath("b\\"));
            for (const std::string& inner : ListingOrder(folder.SystemPath("b"))) {
                if (inner == "deeper") {
                    expected.push_back(folder.SystemPath("b\\deeper\\"));
                    expected.push_back(folder.SystemPath("b\\deeper\\leaf.txt"));
                } else {
                    expected.push_back(folder.SystemPath("b\\" + inner));
                }
            }
        } else {
            expected.push_back(folder.SystemPath(name));
        }
    }
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(SearchAll(folder.SystemPath(), kWriterMask, true, "*.txt"), expected);

    // Without recursion subfolders are neither returned nor entered.
    const auto flat = SearchAll(folder.SystemPath(), kWriterMask, false, "*.*");
    // Only a.txt and c.txt; folder b is left out.
    EXPECT_EQ(flat.size(), 2u);
    // Without the folder bit in the mask, recursion finds no subfolder either.
    EXPECT_EQ(SearchAll(folder.SystemPath(), 0x21, true, "*.*").size(), 2u);
}

TEST(DirSearch, HiddenAndSystemEntriesNeedTheirBitsInTheMask) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "plain.txt", "p");
    test::WriteFile(folder.Path() / "locked.txt", "l");
    test::WriteFile(folder.Path() / ".hidden.txt", "h");
    test::WriteFile(folder.Path() / "system.txt", "s");
    test::WriteFile(folder.Path() / ".hiddendir" / "inside.txt", "i");
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("locked.txt"), faReadOnly | faArchive));
    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".hidden.txt"), faHidden | faArchive));
    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".hiddendir"), faHidden));
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("system.txt"), faSysFile | faArchive));
    ASSERT_NE(FileGetAttr(folder.SystemPath(".hidden.txt")) & faHidden, 0);
    ASSERT_NE(FileGetAttr(folder.SystemPath(".hiddendir")) & faHidden, 0);
    // POSIX has no system attribute; where the platform keeps it, the search must obey it.
    const bool systemKept = (FileGetAttr(folder.SystemPath("system.txt")) & faSysFile) != 0;
    RecordProperty("system_attribute_kept", systemKept ? "yes" : "no");

    // Sorted because only the set matters here. .hidden.txt is excluded, and so is inside.txt,
    // because the hidden folder is neither returned nor entered. locked.txt still counts, since
    // read-only files pass this mask.
    auto found = SearchAll(folder.SystemPath(), kWriterMask, true, "*.txt");
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = {folder.SystemPath("locked.txt"),
                                         folder.SystemPath("plain.txt")};
    // Where the system attribute did not stick, system.txt is an ordinary file and must be found.
    if (!systemKept) {
        expected.push_back(folder.SystemPath("system.txt"));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // Six: the four top-level .txt files, the .hiddendir folder and inside.txt within it.
    EXPECT_EQ(SearchAll(folder.SystemPath(), 0x3F, true, "*.txt").size(), 6u); // + the folder

    // Puts locked.txt back to a plain archive file, so nothing in the folder stays read-only.
    FileSetAttr(folder.SystemPath("locked.txt"), faArchive);
}

TEST(DirSearch, WildcardFolderLevelsMatchFolderNamesOnly) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a" / "Lib" / "one.txt", "1");
    test::WriteFile(folder.Path() / "a" / "Lib" / "skip.dcu", "x");
    test::WriteFile(folder.Path() / "b" / "lib" / "two.txt", "2");
    test::WriteFile(folder.Path() / "b" / "Lib2" / "no.txt", "x");
    test::WriteFile(folder.Path() / "cc" / "Lib" / "no.txt", "x");
    test::WriteFile(folder.Path() / "d" / "Lib", "a file, not a folder");
    test::WriteFile(folder.Path() / "e", "a one-letter file");
    // "?" matches only the one-letter folders a and b. It does not match cc, and e is a file.
    // "Lib" then matches lib regardless of case, but not Lib2. d\Lib is a file, so nothing is
    // searched inside it.
    auto found = SearchAll(folder.SystemPath("?\\Lib"), kWriterMask, false, "*.txt");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{folder.SystemPath("a\\Lib\\one.txt"),
                                               folder.SystemPath("b\\lib\\two.txt")}));

    // Two wildcard levels, and recursion below them.
    test::WriteFile(folder.Path() / "a" / "Lib" / "sub" / "three.txt", "3");
    // Going by the expected list, "<ab>" matches the folders a and b only, and "L*" matches Lib,
    // lib and Lib2. Recursion enters a\Lib\sub and returns it with a trailing backslash ahead of
    // its file. skip.dcu fails "*.txt".
    found = SearchAll(folder.SystemPath("<ab>\\L*"), kWriterMask, true, "*.txt");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{folder.SystemPath("a\\Lib\\one.txt"),
                                               folder.SystemPath("a\\Lib\\sub\\"),
                                               folder.SystemPath("a\\Lib\\sub\\three.txt"),
                                               folder.SystemPath("b\\Lib2\\no.txt"),
                                               folder.SystemPath("b\\lib\\two.txt")}));

    // A wildcard in the very first component: relative to the current folder.
    const std::string before = CurrentFolder();
    // The current folder changes for this one search only. It is restored before the results are
    // checked, so later tests run from the same folder as before.
    ASSERT_TRUE(SetCurrentFolder(folder.SystemPath()));
    found = SearchAll("?\\Lib", kWriterMask, false, "*.txt");
    SetCurrentFolder(before);
    std::sort(found.begin(), found.end());
    // A relative start path gives relative results, with no folder prefix added.
    EXPECT_EQ(found, (std::vector<std::string>{"a\\Lib\\one.txt", "b\\lib\\two.txt"}));
}

TEST(DirSearch, MissingStartFolderAndDeepTrees) {
    ScratchFolder folder;
    // A start folder that does not exist yields an empty result rather than an exception.
    EXPECT_TRUE(SearchAll(folder.SystemPath("missing"), kWriterMask, true, "*.*").empty());

    // Deeper than the 20 levels a fixed table would hold: nothing is left out.
    std::string relative;
    std::filesystem::path host = folder.Path();
    // Builds 25 nested folders named aa, bb and so on. The backslash form of the path grows
    // alongside the host path so the deepest file can be named in search form.
    for (char level = 'a'; level < 'a' + 25; ++level) {
        const std::string name(2, level);
        relative.append(name).append(1, '\\');
        host /= name;
    }
    test::WriteFile(host / "bottom.txt", "b");
    const auto found = SearchAll(folder.SystemPath(), kWriterMask, true, "*.txt");
    // 26 is the 25 folder entries plus bottom.txt. Depth-first pre-order puts the file last, after
    // every folder above it.
    ASSERT_EQ(found.size(), 26u);
    EXPECT_EQ(found.back(), folder.SystemPath(relative + "bottom.txt"));
}

} // namespace
} // namespace bk
