/*
 * Tests extraction by TUnCompressData. Each test writes an archive into a scratch folder with
 * ArchiveBuilder, and Wire records the job's callbacks into an Observed. The test then sets
 * ArchiveName and DestFolder, runs Execute, and checks both the files on disk and what the
 * callbacks reported. Callbacks and both names must be set before Execute, since Execute is the
 * only call that does the work. The cases cover a full restore over an existing file, a missing
 * archive, a file that is not an archive, damaged entries, and a run with no callbacks at all.
 */
#include "../zip/reader_archive_builder.h"
#include "jobs/uncompress_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// What a job reported through its callbacks, in order.
struct Observed {
    // Every progress value in the order it was reported; the tests only rely on the last one being
    // 100.
    std::vector<int32_t> percents;
    // Kept as a list rather than a count, so a second completion call would make the equality
    // check fail.
    std::vector<int32_t> completions;
    int errors = 0;
    // Compared against the job's address to show the job passes itself as the sender.
    TObject* errorSender = nullptr;
};

// The lambdas capture seen by reference, so seen must stay alive for as long as Execute can call
// them.
void Wire(TUnCompressData& job, Observed& seen) {
    job.SetOnProgress([&seen](TObject*, int32_t percent) { seen.percents.push_back(percent); });
    job.SetOnComplete([&seen](TObject*, int32_t count) { seen.completions.push_back(count); });
    job.SetOnError([&seen](TObject* sender) {
        ++seen.errors;
        seen.errorSender = sender;
    });
}

// The 100000-byte entry gives the job real data to restore, and sub/Nested.bpl shows the job
// creates the subfolder under dest.
TEST(ExtractJob, RestoresEveryEntryReplacingFilesOfTheSameName) {
    ScratchFolder scratch;
    const std::string big(100000, 'p');
    WriteFile(scratch.Path() / "Bpl.dat", ArchiveBuilder()
                                              .Add("Pkg70.bpl", big)
                                              .Add("Other.bpl", "small", 0)
                                              .Add("sub/Nested.bpl", "nested")
                                              .Build()
                                              .bytes);
    // An existing file with different contents proves the job overwrites files rather than
    // skipping them.
    WriteFile(scratch.Path() / "dest" / "Pkg70.bpl", "old contents");

    TUnCompressData job;
    Observed seen;
    Wire(job, seen);
    job.ArchiveName = scratch.SystemPath("Bpl.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_TRUE(job.Execute());

    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Pkg70.bpl"), big);
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Other.bpl"), "small");
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "sub" / "Nested.bpl"), "nested");
    EXPECT_EQ(seen.errors, 0);
    // Exactly one completion, carrying the entry count of 3. ASSERT stops the test here, so the
    // percent checks below never run on a wrong record.
    ASSERT_EQ(seen.completions, std::vector<int32_t>{3});
    ASSERT_FALSE(seen.percents.empty());
    EXPECT_EQ(seen.percents.back(), 100);
}

// Since dest must not exist afterwards, the job may create the destination folder only after the
// archive has been opened.
TEST(ExtractJob, MissingArchiveFailsOnceAndTouchesNothing) {
    ScratchFolder scratch;
    TUnCompressData job;
    Observed seen;
    Wire(job, seen);
    job.ArchiveName = scratch.SystemPath("absent.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(seen.errors, 1);
    // The error is raised once, and it names the job itself as the sender.
    EXPECT_EQ(seen.errorSender, &job);
    EXPECT_TRUE(seen.completions.empty());
    EXPECT_FALSE(fs::exists(scratch.Path() / "dest"));
}

TEST(ExtractJob, TextFileInsteadOfArchiveFails) {
    ScratchFolder scratch;
    WriteFile(scratch.Path() / "Bpl.dat", "this is not an archive\r\n");
    TUnCompressData job;
    Observed seen;
    Wire(job, seen);
    job.ArchiveName = scratch.SystemPath("Bpl.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(seen.errors, 1);
}

// crcOverride stores a checksum that does not match the data, so Broken.bpl fails its check. The
// whole run counts one error, not one per entry, and Good.bpl before it is still written.
TEST(ExtractJob, DamagedEntryIsReportedAsAFailureNotAsSuccess) {
    ScratchFolder scratch;
    BuiltEntry damaged;
    damaged.name = "Broken.bpl";
    damaged.data = "the package as it was saved";
    damaged.crcOverride = 0x12345678;
    WriteFile(scratch.Path() / "Bpl.dat",
              ArchiveBuilder().Add("Good.bpl", "fine").Add(damaged).Build().bytes);

    TUnCompressData job;
    Observed seen;
    Wire(job, seen);
    job.ArchiveName = scratch.SystemPath("Bpl.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(seen.errors, 1);
    // The intact entry is restored all the same.
    EXPECT_EQ(ReadFile(scratch.Path() / "dest" / "Good.bpl"), "fine");
}

// With no handler set, Execute must still report failure through its return value, without calling
// the empty callback.
TEST(ExtractJob, NoErrorCallbackMeansTheErrorIsSwallowed) {
    ScratchFolder scratch;
    TUnCompressData job;
    job.ArchiveName = scratch.SystemPath("absent.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_FALSE(job.Execute());
}

} // namespace
} // namespace bk

namespace bk {
namespace {

// A restore from a damaged backup must not cost the user the package file that is there now.
TEST(ExtractJob, DamagedEntryLeavesTheExistingFileAsItWas) {
    // Same damaged entry as above, but now a file of that name already exists in dest.
    test::ScratchFolder scratch;
    test::BuiltEntry damaged;
    damaged.name = "Pkg.bpl";
    damaged.data = "the package as it was saved";
    damaged.crcOverride = 0x12345678;
    test::WriteFile(scratch.Path() / "Bpl.dat", test::ArchiveBuilder().Add(damaged).Build().bytes);
    test::WriteFile(scratch.Path() / "dest" / "Pkg.bpl", "the package the IDE uses now");

    TUnCompressData job;
    job.ArchiveName = scratch.SystemPath("Bpl.dat");
    job.DestFolder = scratch.SystemPath("dest");
    EXPECT_FALSE(job.Execute());
    // The existing file must keep its contents, so the bad data may never be written over it.
    EXPECT_EQ(test::ReadFile(scratch.Path() / "dest" / "Pkg.bpl"), "the package the IDE uses now");
    // Nothing of the attempt is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(scratch.Path() / "dest")) {
        ++files;
    }
    // Exactly one file in dest means no temporary or partial file from the failed entry was left
    // beside it.
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace bk
