// Expanding the file list: wildcard searches, recursion prefixes, exclusions, what is left out.
#include "zip/zipper.h"

#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bk {
namespace {

using test::NamesOf;
using test::ReadArchiveBytes;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteSource;

// Each TTree has its own scratch folder. It holds three files directly in src (one without an
// extension, one with an upper-case .TMP), one in src\sub and one in src\sub\deep.
struct TTree {
    ScratchFolder folder;
    TTree() {
        WriteSource(folder, "src\\a.txt", "a");
        WriteSource(folder, "src\\noext", "no extension");
        WriteSource(folder, "src\\X.TMP", "temporary");
        WriteSource(folder, "src\\sub\\b.txt", "b");
        WriteSource(folder, "src\\sub\\deep\\c.txt", "c");
    }
    // An empty relative path gives the src folder itself; otherwise the part is joined with a
    // backslash before SystemPath converts it.
    std::string Src(const std::string& relative = {}) const {
        return folder.SystemPath(relative.empty() ? "src" : "src\\" + relative);
    }
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Sorting the names read back from Bpl.dat makes the comparison independent of the order in which
// the search found the files.
std::vector<std::string> ZipAndList(TZipper& zipper, const TTree& tree) {
    zipper.Zip();
    return Sorted(NamesOf(ReadArchiveBytes(ReadFile(tree.folder.Path() / "Bpl.dat"))));
}

TEST(WriterFileList, RecursionFollowsThePrefixOverTheSetting) {
    struct TCase {
        const char* specification;
        bool recurse;
        std::vector<std::string> expected;
    };
    // A '>' prefix gives a recursive search even when Recurse is false, and '|' gives a flat one
    // even when it is true. "*.*" also matches noext, a name with no dot.
    const TCase cases[] = {
        {"*.txt", false, {"a.txt"}},
        {"*.txt", true, {"a.txt", "sub/b.txt", "sub/deep/c.txt"}},
        {">*.txt", false, {"a.txt", "sub/b.txt", "sub/deep/c.txt"}},
        {"|*.txt", true, {"a.txt"}},
        {"*.*", false, {"X.TMP", "a.txt", "noext"}},
    };
    for (const auto& c : cases) {
        // A fresh tree and zipper per case, so no case finds the archive an earlier case wrote.
        TTree tree;
        TZipper zipper;
        test::SetUpAsBackup(zipper, tree.folder, "Bpl.dat");
        zipper.Recurse = c.recurse;
        // A recursion prefix stays in front of the whole path.
        std::string item;
        const char* rest = c.specification;
        // For ">*.txt" the item becomes ">" followed by the full path of src\*.txt; the prefix is
        // moved, not dropped.
        if (*rest == '|' || *rest == '>') {
            item.push_back(*rest++);
        }
        item.append(tree.Src(rest));
        zipper.FilesList = {item};
        EXPECT_EQ(ZipAndList(zipper, tree), Sorted(c.expected)) << c.specification;
    }
}

TEST(WriterFileList, ExactPathIsNeverSearchedBelowAndItemsWithoutFolderComeFromTheRoot) {
    TTree tree;
    // Although src\sub\a.txt now exists too, the bare name yields a single a.txt entry.
    test::WriteSource(tree.folder, "src\\sub\\a.txt", "another a");
    TZipper zipper;
    test::SetUpAsBackup(zipper, tree.folder, "Bpl.dat");
    zipper.FilesList = {"a.txt"};
    EXPECT_EQ(ZipAndList(zipper, tree), std::vector<std::string>{"a.txt"});
}

TEST(WriterFileList, ExclusionsAndMissingThingsAreReportedAndLeftOut) {
    TTree tree;
    TZipper zipper;
    test::SetUpAsBackup(zipper, tree.folder, "Bpl.dat");
    // "*.tmp" matches X.TMP despite the case, and the second pattern removes everything below a
    // folder named deep.
    zipper.ExcludeList = {"*.tmp", "*\\deep\\*"};
    // X.TMP is both named exactly and found by the "*" search, so it is reported as excluded
    // twice.
    zipper.FilesList = {tree.Src("X.TMP"), tree.Src("*"), tree.folder.SystemPath("nowhere\\*.txt"),
                        tree.Src("gone.txt")};
    std::vector<std::string> excluded;
    std::vector<std::string> missing;
    zipper.OnSkippingFile = [&](TObject*, TSkipReason r, const std::string& name, int32_t, bool&) {
        EXPECT_EQ(r, srExcludeList);
        // Cutting the name at "src" keeps the expectation independent of where the scratch folder
        // lies.
        excluded.push_back(name.substr(name.find("src")));
    };
    zipper.OnNoSuchFile = [&](TObject*, const std::string& name) { missing.push_back(name); };
    EXPECT_EQ(ZipAndList(zipper, tree), (std::vector<std::string>{"a.txt", "noext", "sub/b.txt"}));
    EXPECT_EQ(Sorted(excluded),
              (std::vector<std::string>{"src\\X.TMP", "src\\X.TMP", "src\\sub\\deep\\c.txt"}));
    // The missing exact file and the search in a missing folder both reach OnNoSuchFile. The exact
    // file is reported first, though it comes last in FilesList.
    EXPECT_EQ(missing, (std::vector<std::string>{tree.Src("gone.txt"),
                                                 tree.folder.SystemPath("nowhere\\*.txt")}));
}

TEST(WriterFileList, TheArchiveItselfIsNotAddedByASearch) {
    TTree tree;
    TZipper zipper;
    // The archive lies in the very folder that the "*.*" search scans.
    zipper.SetZipName(tree.Src("Backup.zip"));
    zipper.SetRelativePaths(true);
    zipper.Recurse = false;
    zipper.SetRootDir(tree.Src());
    zipper.FilesList = {tree.Src("*.*")};
    // Three entries: a.txt, noext and X.TMP.
    ASSERT_EQ(zipper.Zip(), 3);
    // An update searches the same folder again, where the archive now lies.
    zipper.FilesList = {tree.Src("*.*")};
    // Zero, because the three sources are unchanged and the archive found by the search is not
    // taken in as a fourth entry.
    EXPECT_EQ(zipper.Zip(), 0);
    const auto names = NamesOf(ReadArchiveBytes(ReadFile(tree.folder.Path() / "src/Backup.zip")));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"X.TMP", "a.txt", "noext"}));
}

TEST(WriterFileList, HiddenFileIsNotFoundWithTheDefaultMask) {
    TTree tree;
    WriteSource(tree.folder, "src\\.hidden", "hidden");
    TZipper zipper;
    test::SetUpAsBackup(zipper, tree.folder, "Bpl.dat");
    zipper.FilesList = {tree.Src(".hidden"), tree.Src("a.txt")};
    std::vector<std::string> missing;
    zipper.OnNoSuchFile = [&](TObject*, const std::string& name) { missing.push_back(name); };
    // Whether a leading dot makes a file hidden depends on the platform, so the expectations only
    // run where the attribute is set. There the hidden file is reported as missing.
    if (FileGetAttr(tree.Src(".hidden")) & faHidden) {
        EXPECT_EQ(ZipAndList(zipper, tree), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(missing, std::vector<std::string>{tree.Src(".hidden")});
    } else {
        GTEST_SKIP() << "a leading dot does not make a file hidden here";
    }
}

TEST(WriterFileList, DisposeDeletesWhatWasStoredAndWhatWasAlreadyCurrent) {
    TTree tree;
    {
        TZipper first;
        test::SetUpAsBackup(first, tree.folder, "Bpl.dat");
        first.FilesList = {tree.Src("a.txt")};
        // The first archive already holds a.txt, so the second run finds it current.
        ASSERT_EQ(first.Zip(), 1);
    }
    TZipper zipper;
    test::SetUpAsBackup(zipper, tree.folder, "Bpl.dat");
    zipper.Dispose = true;
    std::vector<std::string> disposed;
    zipper.OnDisposeFile = [&](TObject*, const std::string& name, bool& skip) {
        disposed.push_back(name);
        skip = name.find("noext") != std::string::npos;
    };
    zipper.FilesList = {tree.Src("a.txt"), tree.Src("noext"), tree.Src("sub\\b.txt")};
    // Two entries are written, noext and sub\b.txt, yet OnDisposeFile is called for all three,
    // a.txt included. Setting skip for noext keeps that file on disk.
    EXPECT_EQ(zipper.Zip(), 2);
    EXPECT_EQ(disposed, (std::vector<std::string>{tree.Src("a.txt"), tree.Src("noext"),
                                                  tree.Src("sub\\b.txt")}));
    EXPECT_FALSE(std::filesystem::exists(tree.folder.Path() / "src/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(tree.folder.Path() / "src/noext"));
    EXPECT_FALSE(std::filesystem::exists(tree.folder.Path() / "src/sub/b.txt"));
}

TEST(WriterFileList, FileThatShrinksWhileReadIsStoredAsReadWithOneMessage) {
    ScratchFolder folder;
    WriteSource(folder, "src\\grows.bpl", std::string(200000, 's'));
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.PackLevel = 0;
    // cut makes the file shrink from 200000 to 40000 bytes only once, at the first progress
    // report.
    bool cut = false;
    zipper.OnFilePercentDone = [&](TObject*, int32_t) {
        if (!cut) {
            cut = true;
            std::filesystem::resize_file(folder.Path() / "src/grows.bpl", 40000);
        }
    };
    std::vector<std::pair<int32_t, std::string>> messages;
    zipper.OnHandleMessage = [&](TObject*, int32_t id, const std::string&,
                                 const std::string& caption, uint32_t, int32_t& result) {
        messages.emplace_back(id, caption);
        // The handler answers the message with 1. Exactly one message must arrive, id 208 with the
        // file's path as caption, and the entry must hold the 40000 bytes still there.
        result = 1;
    };
    zipper.FilesList = {folder.SystemPath("src\\grows.bpl")};
    ASSERT_EQ(zipper.Zip(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, 208);
    EXPECT_EQ(messages[0].second, folder.SystemPath("src\\grows.bpl"));
    const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, std::string(40000, 's'));
}

} // namespace
} // namespace bk
