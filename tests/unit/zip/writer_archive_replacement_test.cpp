// Replacing an archive by its finished successor, on one volume and across volumes.
#include "zip/archive_replacement.h"

#include "platform/exceptions.h"
#include "test_support.h"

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

// On one volume the finished archive ends up under the old name, and no file starting with "BKZ"
// and no "Bpl.dat$$$" is left in the folder.
TEST(WriterArchiveReplacement, SameVolumeMovesTheNewArchiveOverTheOld) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    WriteFile(folder.Path() / "BKZ1.TMP", "new archive");
    ReplaceArchive(folder.SystemPath("BKZ1.TMP"), folder.SystemPath("Bpl.dat"));
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "new archive");
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
    EXPECT_FALSE(fs::exists(folder.Path() / "Bpl.dat$$$"));
}

// When the finished archive does not exist, the call must throw, and the old archive must keep its
// contents.
TEST(WriterArchiveReplacement, MissingFinishedArchiveFailsAndKeepsTheOld) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    EXPECT_THROW(ReplaceArchive(folder.SystemPath("BKZ1.TMP"), folder.SystemPath("Bpl.dat")),
                 Exception);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "old archive");
}

// Another volume than the scratch folder's, when the machine has one (tmpfs in /dev/shm).
fs::path OtherVolumeFolder(const fs::path& than) {
    // Returns an empty path when either stat fails or both paths are on the same device, so the
    // test below skips instead of running against one volume.
    struct stat a {};
    struct stat b {};
    if (stat("/dev/shm", &a) != 0 || stat(than.string().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        return {};
    }
    return "/dev/shm";
}

// The finished archive is written on the other volume, so it cannot be moved across. The test
// checks that the 600 KiB of contents arrive under the old name and that the temporary file on the
// other volume is deleted afterwards.
TEST(WriterArchiveReplacement, AcrossVolumesTheArchiveIsCopiedAndTheTemporaryFileRemoved) {
    ScratchFolder folder;
    const fs::path other = OtherVolumeFolder(folder.Path());
    if (other.empty()) {
        GTEST_SKIP() << "no second volume on this machine";
    }
    const std::string newBytes(600 * 1024, 'n');
    // The scratch folder's name goes into the file name, so test runs with different scratch
    // folders do not share one file in /dev/shm.
    const fs::path finished = other / ("BKZtest" + folder.Path().filename().string() + ".TMP");
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    WriteFile(finished, newBytes);
    ReplaceArchive(test::ToSystemPath(finished), folder.SystemPath("Bpl.dat"));
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), newBytes);
    EXPECT_FALSE(fs::exists(finished));
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
}

} // namespace
} // namespace bk
