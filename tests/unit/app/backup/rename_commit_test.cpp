// Folders and files put in place by renames: the new ones in, the old ones gone, and a leftover
// of another kind under the aside name never taken for the old one.
#include "app/backup/rename_commit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

TEST(CommitByRenames, AFolderTakesTheOldOnesPlaceOverALeftoverAside) {
    test::ScratchFolder scratch;
    const std::string folder = scratch.SystemPath("Undo");
    test::WriteFile(test::ToHostPath(folder + "\\old.reg"), "old");
    test::WriteFile(test::ToHostPath(folder + ".new\\new.reg"), "new");
    test::WriteFile(test::ToHostPath(AsideName(folder) + "\\stale.reg"), "stale");

    EXPECT_EQ(CommitByRenames({{folder + ".new", folder}}), "");
    EXPECT_EQ(test::ReadFile(test::ToHostPath(folder + "\\new.reg")), "new");
    EXPECT_FALSE(fs::exists(test::ToHostPath(folder + "\\old.reg")));
    EXPECT_FALSE(fs::exists(test::ToHostPath(folder + ".new")));
    EXPECT_FALSE(fs::exists(test::ToHostPath(AsideName(folder))));
}

TEST(CommitByRenames, AFolderUnderAFilesAsideNameStaysAndStopsTheCommit) {
    test::ScratchFolder scratch;
    const std::string a = scratch.SystemPath("a.reg");
    const std::string b = scratch.SystemPath("b.reg");
    for (const std::string& file : {a, b}) {
        test::WriteFile(test::ToHostPath(file), "old");
        test::WriteFile(test::ToHostPath(file + ".new"), "new");
    }
    // Not a file the renames left: a folder with a file in it, which stays as it is.
    test::WriteFile(test::ToHostPath(AsideName(b) + "\\kept.txt"), "kept");

    EXPECT_EQ(CommitByRenames({{a + ".new", a}, {b + ".new", b}}), b);
    EXPECT_EQ(test::ReadFile(test::ToHostPath(a)), "old");
    EXPECT_EQ(test::ReadFile(test::ToHostPath(b)), "old");
    EXPECT_EQ(test::ReadFile(test::ToHostPath(AsideName(b) + "\\kept.txt")), "kept");
    EXPECT_FALSE(fs::exists(test::ToHostPath(AsideName(a))));
}

} // namespace
} // namespace bk
