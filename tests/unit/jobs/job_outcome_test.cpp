// What the jobs report besides true or false: the files they left out, a damaged archive set
// aside before a fresh one is written, and a written archive that fails its test.
#include "../zip/reader_archive_builder.h"
#include "fault_injection.h"
#include "jobs/archive_check.h"
#include "jobs/compress_data.h"
#include "jobs/uncompress_data.h"
#include "platform/file_system.h"
#include "test_support.h"
#include "zip/zipper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Fixture with two packages in bpl and an empty backup folder. bpl keeps a trailing backslash
// because Files() appends names straight onto it. errors is shared by every job that goes through
// Compress in a test, so it counts the total across all runs.
class JobOutcome : public ::testing::Test {
protected:
    JobOutcome() {
        WriteFile(scratch.Path() / "bpl" / "A.bpl", std::string(3000, 'a'));
        WriteFile(scratch.Path() / "bpl" / "B.bpl", "package b");
        fs::create_directories(scratch.Path() / "backup");
        bpl = scratch.SystemPath("bpl") + "\\";
        archive = scratch.SystemPath("backup\\Bpl.dat");
    }
    // The file list is separated by CRLF and uses full paths under bpl.
    std::string Files() const { return bpl + "A.bpl\r\n" + bpl + "B.bpl\r\n"; }
    bool Compress(TCompressData& job) {
        job.SetOnError([this](TObject*) { ++errors; });
        job.SetFiles(Files());
        job.SetSourceFolder(bpl);
        job.SetArchiveName(archive);
        return job.Execute();
    }
    fs::path Backup(const std::string& name) const { return scratch.Path() / "backup" / name; }

    ScratchFolder scratch;
    std::string bpl;
    std::string archive;
    int errors = 0;
};

// A.bpl is listed first, so the second open hits B.bpl. The skip list names that file with cause
// Unreadable. VerifyFailed stays false because the archive written from A alone still tests as
// whole.
TEST_F(JobOutcome, AFileThatCannotBeOpenedIsNamedAndFailsTheJob) {
    fault::ScopedFaults faults;
    fault::FailNth(fault::Op::Open, 2); // B.bpl, as if another program held it
    TCompressData job;
    EXPECT_FALSE(Compress(job));
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(job.Skipped().size(), 1u);
    EXPECT_EQ(job.Skipped()[0].file, bpl + "B.bpl");
    EXPECT_EQ(job.Skipped()[0].cause, TJobSkipCause::Unreadable);
    EXPECT_FALSE(job.VerifyFailed());
    // What could be read is saved, and whole.
    EXPECT_TRUE(ArchiveIsIntact(archive));

    // The next run, with nothing in the way, is a success again.
    TCompressData again;
    // FailNth arms only that one call, so the later job, whose opens come after it, runs
    // unhindered.
    EXPECT_TRUE(Compress(again));
    EXPECT_TRUE(again.Skipped().empty());
}

// The first damaged file goes to Bpl.dat.damaged. When that name is taken, the next one goes to
// .damaged.2, and the older copy is kept.
TEST_F(JobOutcome, ADamagedArchiveIsKeptAsideEveryTimeAndAFreshOneWritten) {
    WriteFile(Backup("Bpl.dat"), "first damaged backup");
    TCompressData job;
    EXPECT_TRUE(Compress(job));
    EXPECT_EQ(job.DamagedArchiveKeptAs(), archive + ".damaged");
    EXPECT_EQ(ReadFile(Backup("Bpl.dat.damaged")), "first damaged backup");
    EXPECT_TRUE(ArchiveIsIntact(archive));

    WriteFile(Backup("Bpl.dat"), std::string(200, '\0')); // damaged again later
    TCompressData second;
    EXPECT_TRUE(Compress(second));
    EXPECT_EQ(second.DamagedArchiveKeptAs(), archive + ".damaged.2");
    EXPECT_EQ(ReadFile(Backup("Bpl.dat.damaged")), "first damaged backup");
    EXPECT_EQ(ReadFile(Backup("Bpl.dat.damaged.2")), std::string(200, '\0'));

    // An intact archive is updated as ever, nothing set aside.
    TCompressData third;
    EXPECT_TRUE(Compress(third));
    EXPECT_EQ(third.DamagedArchiveKeptAs(), "");
    // Zero across all three runs, because errors is shared by the whole test.
    EXPECT_EQ(errors, 0);
}

// FailFrom makes every rename fail. With the damaged file unable to move, the job must fail and
// leave the only copy in place instead of writing over it.
TEST_F(JobOutcome, ADamagedArchiveThatCannotBeSetAsideStaysAndTheJobFails) {
    WriteFile(Backup("Bpl.dat"), "the only copy");
    fault::ScopedFaults faults;
    fault::FailFrom(fault::Op::Rename, 1);
    TCompressData job;
    EXPECT_FALSE(Compress(job));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadFile(Backup("Bpl.dat")), "the only copy");
    EXPECT_FALSE(fs::exists(Backup("Bpl.dat.damaged")));
}

// A plain TZipper run on a separate file counts how many opens writing takes. Faults are armed
// from the next open on, so the writing succeeds and only the opens of the job's later test of the
// archive fail.
TEST_F(JobOutcome, AnArchiveThatCannotBeTestedIsNotCountedAsSaved) {
    fault::ScopedFaults faults;
    {
        TZipper zipper;
        zipper.SetZipName(scratch.SystemPath("backup\\count.dat"));
        zipper.FilesList = {bpl + "A.bpl", bpl + "B.bpl"};
        zipper.SetRelativePaths(true);
        zipper.SetRootDir(bpl);
        zipper.Zip();
    }
    const int writerOpens = fault::Calls(fault::Op::Open);
    faults.Reset();
    fault::FailFrom(fault::Op::Open, writerOpens + 1); // every open after the writer's
    TCompressData job;
    EXPECT_FALSE(Compress(job));
    EXPECT_TRUE(job.VerifyFailed());
    EXPECT_EQ(errors, 1);
}

// B.bpl is rewritten and dated an hour later so the update sees it as changed and rewrites the
// archive.
TEST_F(JobOutcome, ABackupThatFailsItsTestNeverReplacesTheLastGoodOne) {
    TCompressData first;
    ASSERT_TRUE(Compress(first));
    const std::string before = ReadFile(Backup("Bpl.dat"));
    WriteFile(scratch.Path() / "bpl" / "B.bpl", "package b, rebuilt since");
    fs::last_write_time(scratch.Path() / "bpl" / "B.bpl",
                        fs::last_write_time(scratch.Path() / "bpl" / "B.bpl") +
                            std::chrono::hours(1));
    fault::ScopedFaults faults;
    int opens = 0;
    {
        // How many opens a whole update takes, its test included.
        const std::string saved = ReadFile(Backup("Bpl.dat"));
        TCompressData counting;
        ASSERT_TRUE(Compress(counting));
        opens = fault::Calls(fault::Op::Open);
        WriteFile(Backup("Bpl.dat"), saved);
    }
    int refused = 0;
    // Each round fails every open from the nth on. Only rounds where the failure fell in the test
    // (VerifyFailed) are checked, and they must return false and leave the earlier archive
    // untouched.
    for (int nth = 1; nth <= opens; ++nth) {
        faults.Reset();
        fault::FailFrom(fault::Op::Open, nth);
        TCompressData job;
        const bool saved = Compress(job);
        faults.Reset();
        if (job.VerifyFailed()) {
            ++refused;
            EXPECT_FALSE(saved) << nth;
            EXPECT_EQ(ReadFile(Backup("Bpl.dat")), before) << "open " << nth;
        }
        // Every round starts from the same last good archive.
        WriteFile(Backup("Bpl.dat"), before);
    }
    // Without at least one refused round the loop would prove nothing.
    EXPECT_GT(refused, 0) << "no failing open fell in the archive's test";
}

// An archive with no entries counts as intact. A wrong checksum, an archive cut 10 bytes short, or
// a missing file does not. ArchiveOpensForUpdate only has to reject a file that is not an archive
// at all.
TEST(ArchiveCheck, OnlyAnArchiveThatDecodesWholeIsIntact) {
    ScratchFolder scratch;
    BuiltEntry damaged;
    damaged.name = "Broken.bpl";
    damaged.data = "package bytes";
    damaged.crcOverride = 0x12345678;
    const std::string good =
        ArchiveBuilder().Add("A.bpl", "fine").Add("B.bpl", "", 0).Build().bytes;
    WriteFile(scratch.Path() / "good.dat", good);
    WriteFile(scratch.Path() / "crc.dat",
              ArchiveBuilder().Add("A.bpl", "fine").Add(damaged).Build().bytes);
    WriteFile(scratch.Path() / "cut.dat", good.substr(0, good.size() - 10));
    WriteFile(scratch.Path() / "empty.dat", ArchiveBuilder().Build().bytes);

    EXPECT_TRUE(ArchiveIsIntact(scratch.SystemPath("good.dat")));
    EXPECT_TRUE(ArchiveIsIntact(scratch.SystemPath("empty.dat")));
    EXPECT_FALSE(ArchiveIsIntact(scratch.SystemPath("crc.dat")));
    EXPECT_FALSE(ArchiveIsIntact(scratch.SystemPath("cut.dat")));
    EXPECT_FALSE(ArchiveIsIntact(scratch.SystemPath("missing.dat")));
    EXPECT_TRUE(ArchiveOpensForUpdate(scratch.SystemPath("good.dat")));
    WriteFile(scratch.Path() / "junk.dat", std::string(500, 'x'));
    EXPECT_FALSE(ArchiveOpensForUpdate(scratch.SystemPath("junk.dat")));
    // Nothing of the tests is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path())) {
        ++files;
    }
    // Five files (good, crc, cut, empty, junk) means the checks created nothing, not even
    // missing.dat.
    EXPECT_EQ(files, 5);
}

TEST(ExtractJobOutcome, EveryEntryLeftOutIsNamedWithItsCause) {
    ScratchFolder scratch;
    BuiltEntry locked;
    locked.name = "Locked.bpl";
    locked.data = "saved";
    // The existing comment marks flags 1 as encrypted; that is how this test gets the Encrypted
    // cause.
    locked.flags = 1; // encrypted
    BuiltEntry damaged;
    damaged.name = "Broken.bpl";
    damaged.data = "saved";
    damaged.crcOverride = 1;
    WriteFile(scratch.Path() / "Bpl.dat", ArchiveBuilder()
                                              .Add("Good.bpl", "fine")
                                              .Add("ReadOnly.bpl", "saved")
                                              .Add(locked)
                                              .Add(damaged)
                                              .Build()
                                              .bytes);
    WriteFile(scratch.Path() / "dest" / "ReadOnly.bpl", "in the folder");
    const std::string dest = scratch.SystemPath("dest") + "\\";
    // A read-only file already in dest cannot be replaced. It is reported under its destination
    // path with cause NotReplaced.
    ASSERT_TRUE(FileSetAttr(dest + "ReadOnly.bpl", faReadOnly));

    TUnCompressData job;
    int errors = 0;
    job.SetOnError([&errors](TObject*) { ++errors; });
    job.SetArchiveName(scratch.SystemPath("Bpl.dat"));
    job.SetDestFolder(dest);
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(errors, 1);
    // The skip list follows archive order, and the first error ends up as the single error
    // callback.
    ASSERT_EQ(job.Skipped().size(), 3u);
    EXPECT_EQ(job.Skipped()[0].file, dest + "ReadOnly.bpl");
    EXPECT_EQ(job.Skipped()[0].cause, TJobSkipCause::NotReplaced);
    EXPECT_EQ(job.Skipped()[1].file, dest + "Locked.bpl");
    EXPECT_EQ(job.Skipped()[1].cause, TJobSkipCause::Encrypted);
    EXPECT_EQ(job.Skipped()[2].file, dest + "Broken.bpl");
    EXPECT_EQ(job.Skipped()[2].cause, TJobSkipCause::Damaged);
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Good.bpl"), "fine");
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "ReadOnly.bpl"), "in the folder");
    // Clears the attribute set above so the file is writable again.
    FileSetAttr(dest + "ReadOnly.bpl", 0);
}

} // namespace
} // namespace bk
