// Replacing an archive by its finished successor: atomic on one volume, staged across volumes.
#include "zip/archive_replacement.h"

#include "test_support.h"
#include "writer_fault_injection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

int CountBkzFiles(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("BKZ", 0) == 0) {
            ++count;
        }
    }
    return count;
}

TEST(WriterArchiveReplacement, SameVolumeRenamesTheNewArchiveOverTheOld) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    WriteFile(folder.Path() / "BKZ1.TMP", "new archive");
    test::TWriteFaults faults;
    ReplaceArchive(folder.SystemPath("BKZ1.TMP"), folder.SystemPath("Bpl.dat"), faults.Factory());
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "new archive");
    EXPECT_FALSE(fs::exists(folder.Path() / "BKZ1.TMP"));
    EXPECT_EQ(faults.WritesSeen(), 0) << "a rename copies nothing";
}

TEST(WriterArchiveReplacement, ReadOnlyTargetFailsAndKeepsBothFiles) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    WriteFile(folder.Path() / "BKZ1.TMP", "new archive");
    fs::permissions(folder.Path() / "Bpl.dat",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    test::TWriteFaults faults;
    EXPECT_THROW(ReplaceArchive(folder.SystemPath("BKZ1.TMP"), folder.SystemPath("Bpl.dat"),
                                faults.Factory()),
                 Exception);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "old archive");
    EXPECT_EQ(ReadFile(folder.Path() / "BKZ1.TMP"), "new archive");
    EXPECT_EQ(CountBkzFiles(folder.Path()), 1);
}

// Another volume than the scratch folder's, when the machine has one (tmpfs in /dev/shm).
fs::path OtherVolumeFolder(const fs::path& than) {
    struct stat a {};
    struct stat b {};
    if (stat("/dev/shm", &a) != 0 || stat(than.string().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        return {};
    }
    return "/dev/shm";
}

TEST(WriterArchiveReplacement, AcrossVolumesAFailedCopyAtAnyWriteLeavesTheOldArchiveWhole) {
    ScratchFolder folder;
    const fs::path other = OtherVolumeFolder(folder.Path());
    if (other.empty()) {
        GTEST_SKIP() << "no second volume on this machine";
    }
    const std::string newBytes(600 * 1024, 'n'); // several copy blocks
    const fs::path finished = other / ("BKZtest" + folder.Path().filename().string() + ".TMP");
    for (int failAt = 1;; ++failAt) {
        WriteFile(folder.Path() / "Bpl.dat", "old archive");
        WriteFile(finished, newBytes);
        test::TWriteFaults faults(failAt);
        try {
            ReplaceArchive(test::ToSystemPath(finished), folder.SystemPath("Bpl.dat"),
                           faults.Factory());
        } catch (const Exception&) {
            ASSERT_TRUE(faults.Fired()) << "failed without a fault at write " << failAt;
            EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "old archive") << failAt;
            EXPECT_EQ(ReadFile(finished), newBytes) << failAt;
            EXPECT_EQ(CountBkzFiles(folder.Path()), 0) << failAt;
            continue;
        }
        ASSERT_FALSE(faults.Fired()) << "a refused write went unnoticed at write " << failAt;
        EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), newBytes);
        EXPECT_FALSE(fs::exists(finished));
        EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
        EXPECT_GT(failAt, 2);
        break;
    }
}

} // namespace
} // namespace bk
