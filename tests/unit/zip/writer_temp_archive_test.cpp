// The temporary archive: kept in the old one's place on one volume and across volumes, or
// discarded, and never put in place unless every byte arrived.
#include "zip/temp_archive.h"

#include "fault_injection.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "test_support.h"
#include "zip/zip_exceptions.h"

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

void Put(TTempArchive& archive, const std::string& bytes) {
    archive.Stream().WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string Numbered(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "entry " + std::to_string(i) + ";";
    }
    return text;
}

TEST(WriterTempArchive, KeptOnOneVolumeTheNewArchiveTakesTheOldOnesPlace) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    bool released = false;
    {
        auto archive = TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), folder.SystemPath());
        EXPECT_EQ(CountBkzFiles(folder.Path()), 1); // reserved at once
        archive->Open({}, kStreamBufferSize);
        Put(*archive, "new archive");
        archive->Keep({}, [&] { released = true; });
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "new archive");
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
}

TEST(WriterTempArchive, NotKeptNothingIsLeftAndTheOldArchiveStays) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    {
        auto archive = TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), folder.SystemPath());
        archive->Open({}, kStreamBufferSize);
        Put(*archive, std::string(20000, 'n'));
    } // neither kept nor discarded: discarded
    {
        auto archive = TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), folder.SystemPath());
        archive->Discard(); // never opened
    }
    {
        auto archive = TTempArchive::InPlace(folder.SystemPath("New.dat"), false);
        archive->Open({}, kStreamBufferSize);
        Put(*archive, "partial");
        archive->Discard();
    }
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "old archive");
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
    EXPECT_FALSE(fs::exists(folder.Path() / "New.dat"));
}

// A file layer that says it wrote what it dropped: the archive would come out short.
class TLosingFile : public TFileStream {
public:
    explicit TLosingFile(const std::string& path) : TFileStream(path, fmCreate) {}
    int32_t Write(const void* buffer, int32_t count) override {
        TFileStream::Write(buffer, count / 2);
        return count;
    }
};

TEST(WriterTempArchive, AFileShorterThanWhatWasWrittenIsNeverKept) {
    ScratchFolder folder;
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    const TCreateArchiveFile losing = [](const std::string& path) {
        return std::make_unique<TS_BufferStream>(std::make_unique<TLosingFile>(path), 4096);
    };
    auto archive = TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), folder.SystemPath());
    archive->Open(losing, kStreamBufferSize);
    Put(*archive, Numbered(50000));
    EXPECT_THROW(archive->Keep(), ENotEnoughRoom);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), "old archive");
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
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

TEST(WriterTempArchive, KeptAcrossVolumesTheArchiveIsCopiedAndTheTemporaryFileRemoved) {
    ScratchFolder folder;
    const fs::path other = OtherVolumeFolder(folder.Path());
    if (other.empty()) {
        GTEST_SKIP() << "no second volume on this machine";
    }
    const std::string newBytes(600 * 1024, 'n');
    WriteFile(folder.Path() / "Bpl.dat", "old archive");
    {
        auto archive =
            TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), test::ToSystemPath(other));
        archive->Open({}, kStreamBufferSize);
        Put(*archive, newBytes);
        archive->Keep();
        EXPECT_FALSE(fs::exists(archive->Path()));
    }
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), newBytes);
    EXPECT_EQ(CountBkzFiles(folder.Path()), 0);
}

// The temporary folder on another volume: the finished archive is copied beside the old one.
// A read failing at any point of that copy is a failure, not the end of the file: the old
// archive stays byte for byte, and neither the copy nor the temporary file is left.
TEST(WriterTempArchive, AcrossVolumesAReadFailingHalfWayKeepsTheOldArchive) {
    ScratchFolder folder;
    const fs::path other = OtherVolumeFolder(folder.Path());
    if (other.empty()) {
        GTEST_SKIP() << "no second volume on this machine";
    }
    const std::string newBytes = Numbered(300 * 1024);
    const std::string old = "old archive";
    WriteFile(folder.Path() / "Bpl.dat", old);
    fault::ScopedFaults faults;
    for (int nth = 1; nth <= 5; ++nth) {
        auto archive =
            TTempArchive::Temporary(folder.SystemPath("Bpl.dat"), test::ToSystemPath(other));
        archive->Open({}, kStreamBufferSize);
        Put(*archive, newBytes);
        faults.Reset();
        fault::FailNth(fault::Op::Read, nth);
        EXPECT_THROW(archive->Keep(), EReadError) << "read " << nth;
        faults.Reset();
        EXPECT_TRUE(ReadFile(folder.Path() / "Bpl.dat") == old) << "read " << nth;
        EXPECT_EQ(CountBkzFiles(folder.Path()), 0) << "read " << nth;
        EXPECT_FALSE(fs::exists(archive->Path())) << "read " << nth;
    }
}

} // namespace
} // namespace bk
