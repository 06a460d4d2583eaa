// A restore from a damaged backup: reported as a failure, and the file already there is kept.
#include "../zip/reader_archive_builder.h"
#include "jobs/uncompress_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

BuiltEntry DamagedEntry(const std::string& name) {
    BuiltEntry damaged;
    damaged.name = name;
    damaged.data = "the package as it was saved";
    damaged.crcOverride = 0x12345678;
    return damaged;
}

int FilesIn(const fs::path& folder) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++files;
    }
    return files;
}

// A restore from scratch/Bpl.dat into scratch/dest, counting the job's error callbacks.
class ExtractJobDamage : public ::testing::Test {
protected:
    bool Restore(const std::string& archive) {
        WriteFile(scratch.Path() / "Bpl.dat", archive);
        job.SetOnError([this](TObject*) { ++errors; });
        job.SetArchiveName(scratch.SystemPath("Bpl.dat"));
        job.SetDestFolder(scratch.SystemPath("dest"));
        return job.Execute();
    }

    ScratchFolder scratch;
    TUnCompressData job;
    int errors = 0;
};

TEST_F(ExtractJobDamage, ADamagedEntryFailsTheJobOnceAndTheIntactOnesComeBack) {
    EXPECT_FALSE(Restore(
        ArchiveBuilder().Add("Good.bpl", "fine").Add(DamagedEntry("Broken.bpl")).Build().bytes));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Good.bpl"), "fine");
    EXPECT_FALSE(fs::exists(scratch.Path() / "dest" / "Broken.bpl"));
}

TEST_F(ExtractJobDamage, TheFileAlreadyThereIsKeptWhenItsEntryIsDamaged) {
    WriteFile(scratch.Path() / "dest" / "Pkg.bpl", "the package the IDE uses now");
    EXPECT_FALSE(Restore(ArchiveBuilder().Add(DamagedEntry("Pkg.bpl")).Build().bytes));
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Pkg.bpl"), "the package the IDE uses now");
    EXPECT_EQ(FilesIn(scratch.Path() / "dest"), 1); // nothing of the attempt is left behind
}

TEST_F(ExtractJobDamage, APackageTheRepairCouldNotFindFailsTheJob) {
    // The backup lost its first bytes, and the first package's local header with them: the
    // rebuilt directory holds the second package only, while the central directory names both.
    const auto archive =
        ArchiveBuilder().Add("First.bpl", "first package").Add("Second.bpl", "second").Build();
    EXPECT_FALSE(Restore(archive.bytes.substr(32)));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Second.bpl"), "second");
    EXPECT_EQ(FilesIn(scratch.Path() / "dest"), 1);
    // The user is told which package did not come back.
    ASSERT_EQ(job.Skipped().size(), 1u);
    EXPECT_NE(job.Skipped()[0].file.find("First.bpl"), std::string::npos);
    EXPECT_EQ(job.Skipped()[0].cause, TJobSkipCause::Damaged);
}

TEST_F(ExtractJobDamage, AnEmptyBackupFileIsNoArchiveToRestoreFrom) {
    // A Bpl.dat cut to nothing (a full disk, a copy that stopped) holds no end record: a restore
    // from it brings nothing back and must say so, not pass as an archive without packages.
    EXPECT_FALSE(Restore(""));
    EXPECT_EQ(errors, 1);
}

} // namespace
} // namespace bk
