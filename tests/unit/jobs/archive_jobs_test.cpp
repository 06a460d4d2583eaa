// The compress and extract jobs over real files: round trip, update, and every failure as one
// error callback and a false result.
#include "jobs/compress_data.h"
#include "jobs/uncompress_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Runs a job and records what its callbacks saw.
struct Outcome {
    // The fields start at values no callback reports (false, 0, null, -1), so a test can tell a
    // callback that never fired from one that fired with zero.
    bool result = false;
    int errors = 0;
    const TObject* errorSender = nullptr;
    int lastPercent = -1;
    int completedFiles = -1;
};

// Each handler captures the Outcome by reference, so the Outcome must outlive the job's Execute.
// Compress and Extract keep both in one stack frame. Only the latest progress percent is kept, so
// a test sees where a run ended, not every step.
template <class Job> void Wire(Job& job, Outcome& outcome) {
    job.SetOnProgress([&](TObject*, int32_t percent) { outcome.lastPercent = percent; });
    job.SetOnComplete([&](TObject*, int32_t count) { outcome.completedFiles = count; });
    // Every error call is counted and the last sender is kept, so the helpers can check that the
    // job reported about itself.
    job.SetOnError([&](TObject* sender) {
        ++outcome.errors;
        outcome.errorSender = sender;
    });
}

// Files, source folder and archive are all set before Execute runs.
Outcome Compress(const std::string& files, const std::string& source, const std::string& archive) {
    Outcome outcome;
    TCompressData job;
    Wire(job, outcome);
    job.SetFiles(files);
    job.SetSourceFolder(source);
    job.SetArchiveName(archive);
    outcome.result = job.Execute();
    // This passes when no error fired or when the job itself was the sender; a report from any
    // other object fails the calling test.
    EXPECT_EQ(outcome.errorSender == nullptr || outcome.errorSender == &job, true);
    return outcome;
}

// Same shape as Compress, for the extract job and its destination folder.
Outcome Extract(const std::string& archive, const std::string& dest) {
    Outcome outcome;
    TUnCompressData job;
    Wire(job, outcome);
    job.SetArchiveName(archive);
    job.SetDestFolder(dest);
    outcome.result = job.Execute();
    EXPECT_EQ(outcome.errorSender == nullptr || outcome.errorSender == &job, true);
    return outcome;
}

// Maps each file name directly in the folder to its bytes, without recursing. Two folders compare
// equal only with the same names and the same content. A folder that does not exist makes the
// iterator throw.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return contents;
}

// Every test gets a fresh scratch folder holding two packages, one of 5003 bytes and one short.
// The backup folder is created up front, so only the test that names a missing folder fails to
// write its archive.
class ArchiveJobs : public ::testing::Test {
protected:
    ArchiveJobs() {
        WriteFile(scratch.Path() / "bpl" / "VirtualTreesD7D.bpl", std::string(5000, 'v') + "end");
        WriteFile(scratch.Path() / "bpl" / "SynEdit_R7.bpl", "synedit package");
        fs::create_directories(scratch.Path() / "backup");
        // bpl ends with a backslash, so each list entry is that prefix joined directly to a file
        // name.
        bpl = scratch.SystemPath("bpl") + "\\";
        archive = scratch.SystemPath("backup\\Bpl.dat");
    }
    // Full paths, one per line, with CRLF after every line including the last.
    std::string FileList() const {
        return bpl + "VirtualTreesD7D.bpl\r\n" + bpl + "SynEdit_R7.bpl\r\n";
    }

    ScratchFolder scratch;
    std::string bpl;
    std::string archive;
};

TEST_F(ArchiveJobs, RoundTripStoresBareNamesAndBringsTheFilesBack) {
    Outcome zipped = Compress(FileList(), bpl, archive);
    EXPECT_TRUE(zipped.result);
    EXPECT_EQ(zipped.errors, 0);
    EXPECT_EQ(zipped.lastPercent, 100);
    EXPECT_EQ(zipped.completedFiles, 2);

    TUnZipper reader;
    reader.SetZipName(archive);
    reader.OpenArchive();
    ASSERT_EQ(reader.Count(), 2);
    for (int i = 0; i < reader.Count(); ++i) {
        // No slash or backslash in an entry name: the archive holds names without the source
        // folder or any subfolder.
        EXPECT_EQ(reader.EntryName(i).find_first_of("\\/"), std::string::npos)
            << reader.EntryName(i);
    }

    // The destination gets a trailing backslash here and none in later tests, so both forms are
    // exercised.
    Outcome unzipped = Extract(archive, scratch.SystemPath("restored") + "\\");
    EXPECT_TRUE(unzipped.result);
    EXPECT_EQ(unzipped.errors, 0);
    EXPECT_EQ(unzipped.lastPercent, 100);
    EXPECT_EQ(unzipped.completedFiles, 2);
    EXPECT_EQ(FolderContents(scratch.Path() / "restored"), FolderContents(scratch.Path() / "bpl"));
}

// The second run lists only SynEdit_R7.bpl and JvCore7.bpl. The archive ends with three entries
// because the entry of the deleted VirtualTreesD7D.bpl stays.
TEST_F(ArchiveJobs, ASecondRunUpdatesTheArchiveAndKeepsEntriesOfDeletedFiles) {
    ASSERT_TRUE(Compress(FileList(), bpl, archive).result);

    const fs::path changed = scratch.Path() / "bpl" / "SynEdit_R7.bpl";
    WriteFile(changed, "synedit package, rebuilt");
    // The rewritten file differs from its entry in time as well as size.
    fs::last_write_time(changed, fs::last_write_time(changed) + std::chrono::seconds(10));
    fs::remove(scratch.Path() / "bpl" / "VirtualTreesD7D.bpl");
    WriteFile(scratch.Path() / "bpl" / "JvCore7.bpl", "jedi");
    ASSERT_TRUE(
        Compress(bpl + "SynEdit_R7.bpl\r\n" + bpl + "JvCore7.bpl\r\n", bpl, archive).result);

    ASSERT_TRUE(Extract(archive, scratch.SystemPath("restored")).result);
    std::map<std::string, std::string> restored = FolderContents(scratch.Path() / "restored");
    EXPECT_EQ(restored["SynEdit_R7.bpl"], "synedit package, rebuilt");
    EXPECT_EQ(restored["JvCore7.bpl"], "jedi");
    EXPECT_EQ(restored["VirtualTreesD7D.bpl"], std::string(5000, 'v') + "end");
    EXPECT_EQ(restored.size(), 3u);
}

// The user went back to an earlier release of a component: the backup must hold that one, not
// the newer one it saved before.
TEST_F(ArchiveJobs, AnOlderFileOrOneOfAnotherSizeReplacesItsEntry) {
    const fs::path package = scratch.Path() / "bpl" / "SynEdit_R7.bpl";
    // The first archived copy is dated 48 hours ahead. The rewrite below is then dated 24 hours
    // back, so its entry is replaced by an older file.
    fs::last_write_time(package, fs::last_write_time(package) + std::chrono::hours(48));
    ASSERT_TRUE(Compress(FileList(), bpl, archive).result);

    WriteFile(package, "synedit package, earlier release");
    fs::last_write_time(package, fs::last_write_time(package) - std::chrono::hours(24));
    ASSERT_TRUE(Compress(FileList(), bpl, archive).result);
    ASSERT_TRUE(Extract(archive, scratch.SystemPath("restored")).result);
    EXPECT_EQ(ReadFile(scratch.Path() / "restored" / "SynEdit_R7.bpl"),
              "synedit package, earlier release");

    // Same time, other size: still another file.
    const auto when = fs::last_write_time(package);
    WriteFile(package, "synedit, patched in place");
    fs::last_write_time(package, when);
    ASSERT_TRUE(Compress(FileList(), bpl, archive).result);
    ASSERT_TRUE(Extract(archive, scratch.SystemPath("again")).result);
    EXPECT_EQ(ReadFile(scratch.Path() / "again" / "SynEdit_R7.bpl"), "synedit, patched in place");
}

TEST_F(ArchiveJobs, AnUnwritableArchiveIsOneErrorAndFalse) {
    // The parent folder does not exist, so the archive cannot be created.
    Outcome outcome = Compress(FileList(), bpl, scratch.SystemPath("no such folder\\Bpl.dat"));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.errors, 1);
}

TEST_F(ArchiveJobs, AMissingArchiveIsOneErrorAndTheDestinationIsUntouched) {
    Outcome outcome =
        Extract(scratch.SystemPath("backup\\missing.dat"), scratch.SystemPath("dest"));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.errors, 1);
    // A failed open must not create the destination folder.
    EXPECT_FALSE(fs::exists(scratch.Path() / "dest"));
}

TEST_F(ArchiveJobs, AFileThatIsNoArchiveIsOneError) {
    // 300 bytes that are no archive at all.
    WriteFile(scratch.Path() / "backup" / "Bpl.dat", std::string(300, 'x'));
    Outcome outcome = Extract(archive, scratch.SystemPath("dest"));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.errors, 1);
}

// No handler is wired, so the failure reaches the caller only through Execute's return value.
TEST_F(ArchiveJobs, WithoutAnErrorHandlerTheFailureIsOnlyTheResult) {
    TUnCompressData job;
    job.SetArchiveName(scratch.SystemPath("backup\\missing.dat"));
    job.SetDestFolder(scratch.SystemPath("dest"));
    EXPECT_FALSE(job.Execute());
}

// Each list replaces the one before: what an earlier one named is not written.
TEST_F(ArchiveJobs, TheLastFileListIsTheOneWritten) {
    // The archive is reopened on each call, so the lambda lists its entries as they stand after
    // the latest run.
    const auto entries = [&] {
        TUnZipper reader;
        reader.SetZipName(archive);
        reader.OpenArchive();
        std::vector<std::string> names;
        for (int i = 0; i < reader.Count(); ++i) {
            names.push_back(reader.EntryName(i));
        }
        return names;
    };
    TCompressData job;
    job.SetFiles(FileList());
    // The second list replaces the first instead of adding to it.
    job.SetFiles(bpl + "SynEdit_R7.bpl\r\n");
    job.SetSourceFolder(bpl);
    job.SetArchiveName(archive);
    ASSERT_TRUE(job.Execute());
    EXPECT_EQ(entries(), std::vector<std::string>{"SynEdit_R7.bpl"});

    TCompressData emptied;
    emptied.SetFiles(FileList());
    emptied.SetFiles("");
    emptied.SetSourceFolder(bpl);
    emptied.SetArchiveName(archive);
    // The result is not checked. The one entry from the run before is still there, and nothing
    // from the replaced list was added.
    emptied.Execute();
    EXPECT_EQ(entries(), std::vector<std::string>{"SynEdit_R7.bpl"});
}

} // namespace
} // namespace bk
