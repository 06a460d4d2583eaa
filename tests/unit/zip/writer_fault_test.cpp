// A disk that fills up at any write of a create or an update loses nothing and leaves nothing.
#include "zip/zipper.h"

#include "writer_fault_injection.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteSource;

// Counts the entries directly in folder, not in its subfolders, whose name begins with prefix;
// rfind from position 0 can only match at the start. The tests use it to find temporaries left
// behind with the BKZ prefix.
int CountFilesStartingWith(const fs::path& folder, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            ++count;
        }
    }
    return count;
}

// Sources big enough for several buffer write-outs per entry, small enough to stay quick.
void WriteSources(const ScratchFolder& folder) {
    std::string text;
    // Lines are appended until the text holds at least 120000 bytes; the number in each line comes
    // from i * 7919 % 10007, so consecutive lines differ.
    for (int i = 0; text.size() < 120000; ++i) {
        text += "requires rtl, vcl; contains Unit" + std::to_string(i * 7919 % 10007) + ";\r\n";
    }
    WriteSource(folder, "src\\big.bpl", text);
    // The empty source adds an entry with no data to every run.
    WriteSource(folder, "src\\empty.bpl", "");
    WriteSource(folder, "src\\sub\\small.bpl", "small");
}

// threw and message record an Exception that escaped Zip; completed records that OnZipComplete was
// called.
struct TRunResult {
    bool threw = false;
    bool completed = false;
    std::string message;
};

// Every archive file the zipper creates comes from faults' factory, so all of one run's writes
// count against the same failAt. Only Exception and its subclasses are caught; anything else
// leaves the test.
TRunResult ZipWithFaultAt(const ScratchFolder& folder, test::TWriteFaults& faults,
                          const std::vector<std::string>& files) {
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.TempPath = folder.SystemPath("tmp");
    zipper.PackLevel = 1;
    zipper.CreateArchiveFile = faults.Factory();
    zipper.FilesList = files;
    TRunResult result;
    zipper.OnZipComplete = [&](TObject*, int32_t) { result.completed = true; };
    try {
        zipper.Zip();
    } catch (const Exception& e) {
        result.threw = true;
        result.message = e.Message();
    }
    return result;
}

std::vector<std::string> AllSources(const ScratchFolder& folder) {
    return {folder.SystemPath("src\\big.bpl"), folder.SystemPath("src\\empty.bpl"),
            folder.SystemPath("src\\sub\\small.bpl")};
}

TEST(WriterFaults, CreateFailingAtEveryWriteLeavesNoArchiveAndReportsTheError) {
    ScratchFolder folder;
    WriteSources(folder);
    fs::create_directories(folder.Path() / "tmp");
    int failures = 0;
    // failAt rises from 1 with no end condition. Each run refuses writes from the failAt-th on,
    // and the first run that needs fewer writes than failAt is the clean one that ends the loop.
    for (int failAt = 1;; ++failAt) {
        test::TWriteFaults faults(failAt);
        const TRunResult result = ZipWithFaultAt(folder, faults, AllSources(folder));
        // Fired is false only when the run saw fewer than failAt writes, so nothing was refused
        // and the run must succeed.
        if (!faults.Fired()) {
            ASSERT_FALSE(result.threw) << result.message;
            break;
        }
        ++failures;
        EXPECT_TRUE(result.threw) << "write " << failAt << " failed unnoticed";
        EXPECT_FALSE(result.completed) << failAt;
        EXPECT_FALSE(fs::exists(folder.Path() / "Bpl.dat")) << "partial archive at " << failAt;
        EXPECT_EQ(CountFilesStartingWith(folder.Path() / "tmp", "BKZ"), 0) << failAt;
    }
    // failures equals the number of write positions tried before the clean run.
    EXPECT_GT(failures, 5) << "too few writes to be a test of anything";
    // What remains is the clean run's archive, holding all three sources.
    const auto entries = test::ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(entries.size(), 3u);
}

TEST(WriterFaults, UpdateFailingAtEveryWriteLeavesTheOldArchiveByteForByte) {
    ScratchFolder folder;
    WriteSources(folder);
    fs::create_directories(folder.Path() / "tmp");
    {
        test::TWriteFaults none;
        ASSERT_FALSE(ZipWithFaultAt(folder, none, AllSources(folder)).threw);
    }
    // The archive that every failing update below must leave untouched.
    const std::string before = ReadFile(folder.Path() / "Bpl.dat");
    // A changed file to replace in the middle, a new one to append; the rest is carried over.
    WriteSource(folder, "src\\empty.bpl", std::string(70000, 'e'), test::kNewTime);
    WriteSource(folder, "src\\new.bpl", "new package");
    std::vector<std::string> files = AllSources(folder);
    files.push_back(folder.SystemPath("src\\new.bpl"));

    int failures = 0;
    for (int failAt = 1;; ++failAt) {
        test::TWriteFaults faults(failAt);
        const TRunResult result = ZipWithFaultAt(folder, faults, files);
        if (!faults.Fired()) {
            ASSERT_FALSE(result.threw) << result.message;
            break;
        }
        ++failures;
        EXPECT_TRUE(result.threw) << "write " << failAt << " failed unnoticed";
        EXPECT_FALSE(result.completed) << failAt;
        // ASSERT rather than EXPECT, because a changed archive would be the starting point of
        // every later run.
        ASSERT_EQ(ReadFile(folder.Path() / "Bpl.dat"), before)
            << "old archive changed at " << failAt;
        EXPECT_EQ(CountFilesStartingWith(folder.Path() / "tmp", "BKZ"), 0) << failAt;
        // Both the temporary folder and the archive's folder must be free of BKZ files.
        EXPECT_EQ(CountFilesStartingWith(folder.Path(), "BKZ"), 0) << failAt;
    }
    EXPECT_GT(failures, 5);
    // This is the last, clean update. The changed empty.bpl keeps its place as the second entry
    // with its 70000 new bytes, and new.bpl comes last.
    const auto entries = test::ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(test::NamesOf(entries),
              (std::vector<std::string>{"big.bpl", "empty.bpl", "sub/small.bpl", "new.bpl"}));
    EXPECT_EQ(entries[1].data, std::string(70000, 'e'));
    EXPECT_EQ(CountFilesStartingWith(folder.Path() / "tmp", "BKZ"), 0);
}

} // namespace
} // namespace bk
