// The instance lock of a folder: one lock for every spelling of the folder, another for another
// folder, and the lock held by one object keeping every other out until it is let go.
#include "platform/instance_lock.h"
#include "platform/text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// Each test gets two fresh folders under its scratch folder, one of them with a space in its name.
class FolderLock : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_.Path() / "Sub Folder");
        fs::create_directories(scratch_.Path() / "Other");
    }
    std::string Folder() const { return scratch_.SystemPath("Sub Folder"); }

    test::ScratchFolder scratch_;
};

TEST_F(FolderLock, EverySpellingOfAFolderGivesOneName) {
    const std::string name = FolderLockName(Folder());
    // The lock name contains no backslash, slash or colon.
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;
    // Trailing and doubled separators, upper case, a detour through Other with ".." in lower case,
    // and "." parts must all give one name and one normalized path.
    const std::string spellings[] = {
        Folder() + "\\",
        Folder() + "\\\\",
        UpperAscii(Folder()),
        scratch_.SystemPath("Other\\..\\sub folder"),
        scratch_.SystemPath(".\\Sub Folder\\."),
    };
    for (const std::string& spelling : spellings) {
        EXPECT_EQ(FolderLockName(spelling), name) << spelling;
        EXPECT_EQ(NormalizedFolderPath(spelling), NormalizedFolderPath(Folder())) << spelling;
    }
    // A folder still to be made, below one that exists.
    EXPECT_EQ(FolderLockName(Folder() + "\\Backup\\"),
              FolderLockName(UpperAscii(Folder()) + "\\backup"));
}

TEST_F(FolderLock, TheNormalizedPathIsFullUpperCaseWithoutTrailingBackslash) {
    const std::string path = NormalizedFolderPath(Folder() + "\\");
    // The normalized path is upper case, has no trailing backslash and ends with the eleven
    // characters "\SUB FOLDER".
    EXPECT_EQ(path, UpperAscii(path));
    EXPECT_NE(path.back(), '\\');
    EXPECT_EQ(path.substr(path.size() - 11), "\\SUB FOLDER");
    // Empty text normalizes to empty text.
    EXPECT_EQ(NormalizedFolderPath(""), "");
}

TEST_F(FolderLock, OtherFoldersGiveOtherNames) {
    const std::string name = FolderLockName(Folder());
    EXPECT_NE(FolderLockName(scratch_.SystemPath("Other")), name);
    // A subfolder's lock name differs from its parent's, and the parent's from the child's.
    EXPECT_NE(FolderLockName(Folder() + "\\Backup"), name);
    EXPECT_NE(FolderLockName(scratch_.SystemPath()), name);
}

TEST_F(FolderLock, OneSpellingHeldKeepsEveryOtherOut) {
    InstanceLock held;
    // While this object holds the lock, every other spelling of the same folder is refused, and
    // the refused object does not count as holding it.
    ASSERT_TRUE(held.TryAcquire(FolderLockName(Folder())));
    EXPECT_TRUE(held.Held());
    for (const std::string& spelling : {Folder() + "\\", UpperAscii(Folder())}) {
        InstanceLock other;
        EXPECT_FALSE(other.TryAcquire(FolderLockName(spelling))) << spelling;
        EXPECT_FALSE(other.Held());
    }
    InstanceLock elsewhere;
    // A different folder's lock can be taken at the same time.
    EXPECT_TRUE(elsewhere.TryAcquire(FolderLockName(scratch_.SystemPath("Other"))));
    // After Release, the same folder can be locked again under another spelling.
    held.Release();
    EXPECT_FALSE(held.Held());
    InstanceLock next;
    EXPECT_TRUE(next.TryAcquire(FolderLockName(UpperAscii(Folder()))));
}

TEST_F(FolderLock, ALockIsLetGoWithItsObject) {
    {
        InstanceLock held;
        ASSERT_TRUE(held.TryAcquire(FolderLockName(Folder())));
    }
    InstanceLock next;
    // The first lock was let go when its object left the block, so Acquire, given 1000 as its
    // wait, succeeds.
    EXPECT_TRUE(next.Acquire(FolderLockName(Folder()), 1000));
}

} // namespace
} // namespace bk
