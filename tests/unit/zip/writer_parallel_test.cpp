// Compressing on worker threads: the same archive bytes, events and order as on one thread,
// within the memory budget, and a cancel that stops the workers and leaves nothing behind.
#include "zip/compression_pipeline.h"
#include "zip/zipper.h"

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "writer_test_support.h"
#include "zip/zip_exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteSource;

// The same seed always gives the same bytes, so repeated runs read identical sources; each byte is
// the low 8 bits of one generator draw.
std::string Incompressible(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Lines are added until size is reached, then the text is cut to exactly size. salt shifts the
// unit numbers, so files built with different salts differ.
std::string Text(size_t size, int salt) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "contains Unit" + std::to_string((i * 7919 + salt) % 10007) + ";\r\n";
    }
    text.resize(size);
    return text;
}

// A package folder of mixed sizes: an entry larger than any worker's budget (it cannot be
// held whole ahead of the writer), big and small ones, an empty one, one stored, a folder.
std::vector<std::string> WriteMixedTree(const ScratchFolder& folder) {
    // 9 << 20 is 9 MiB of random bytes, and 3 << 20 is 3 MiB of text.
    WriteSource(folder, "src\\huge.bpl", Incompressible(9 << 20, 1));
    WriteSource(folder, "src\\big.bpl", Text(3 << 20, 2));
    WriteSource(folder, "src\\empty.bpl", "");
    WriteSource(folder, "src\\stored.dcp", Text(200000, 3));
    for (int i = 0; i < 12; ++i) {
        // The small files run from 1000 bytes for small0 to 1000 + 37000 * 11 = 408000 bytes for
        // small11.
        WriteSource(folder, "src\\sub\\small" + std::to_string(i) + ".bpl",
                    Text(1000 + 37000 * i, i));
    }
    WriteSource(folder, "src\\tail.bpl", Incompressible(300000, 4));
    // The list holds a folder item with a trailing separator, a search over src, and a file that
    // does not exist, which must show up as a missing event in every run.
    return {folder.SystemPath("src\\sub\\"), folder.SystemPath("src\\*.*"),
            folder.SystemPath("src\\missing.bpl")};
}

struct TRunRecord {
    std::string archive;
    std::vector<std::string> events;
    int32_t written = 0;
};

// Every event becomes one string in arrival order, so two runs compare as plain lists. *.dcp files
// are stored, not compressed, and any source with small3 in its path is skipped in OnStartZip.
TRunRecord ZipWithThreads(const ScratchFolder& folder, const std::vector<std::string>& files,
                          int32_t threads, const std::string& name) {
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, name);
    zipper.Threads = threads;
    zipper.NoCompressList = {"*.dcp"};
    zipper.FilesList = files;
    TRunRecord record;
    zipper.OnStartZip = [&](TObject*, const std::string& path, TZipHeaderInfo&, bool& skip) {
        record.events.push_back("start " + path);
        skip = path.find("small3") != std::string::npos; // one left out on the way
    };
    // u, c and z are printed as they come, so any difference in the reported sizes shows up.
    zipper.OnEndZip = [&](TObject*, const std::string& path, int64_t u, int64_t c, int64_t z) {
        record.events.push_back("end " + path + " " + std::to_string(u) + " " + std::to_string(c) +
                                " " + std::to_string(z));
    };
    zipper.OnNoSuchFile = [&](TObject*, const std::string& path) {
        record.events.push_back("missing " + path);
    };
    zipper.OnFilePercentDone = [&](TObject*, int32_t p) {
        record.events.push_back("file " + std::to_string(p));
    };
    zipper.OnTotalPercentDone = [&](TObject*, int32_t p) {
        record.events.push_back("total " + std::to_string(p));
    };
    record.written = zipper.Zip();
    record.archive = ReadFile(folder.Path() / name);
    return record;
}

TEST(WriterParallel, AnyThreadCountWritesTheSingleThreadArchiveWithTheSameEvents) {
    ScratchFolder folder;
    const std::vector<std::string> files = WriteMixedTree(folder);
    const TRunRecord one = ZipWithThreads(folder, files, 1, "one.zip");
    ASSERT_EQ(one.written, 17); // 16 files and the folder; small3 skipped
    const auto entries = test::ReadArchiveBytes(one.archive);
    ASSERT_EQ(entries.size(), 17u);
    // A new archive name per thread count makes each run a fresh create rather than an update of
    // the previous archive.
    for (const int32_t threads : {0, 2, 3, 8}) {
        const TRunRecord many =
            ZipWithThreads(folder, files, threads, "many" + std::to_string(threads) + ".zip");
        EXPECT_EQ(many.written, one.written) << threads;
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing the archives, which
        // run to megabytes.
        EXPECT_TRUE(many.archive == one.archive) << "archive differs with " << threads;
        EXPECT_EQ(many.events, one.events) << threads;
    }
}

TEST(WriterParallel, UpdatingWithNewFilesMatchesTheSingleThreadUpdate) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", Text(400000, 1));
    WriteSource(folder, "src\\b.bpl", Text(500000, 2));
    const std::vector<std::string> first = {folder.SystemPath("src\\a.bpl"),
                                            folder.SystemPath("src\\b.bpl")};
    // Both archives start from the same two sources, one written with 1 thread and the other with
    // 0.
    ZipWithThreads(folder, first, 1, "one.zip");
    ZipWithThreads(folder, first, 0, "many.zip");
    WriteSource(folder, "src\\a.bpl", Text(450000, 5), test::kNewTime);
    WriteSource(folder, "src\\c.bpl", Text(600000, 3));
    WriteSource(folder, "src\\d.bpl", Incompressible(700000, 4));
    std::vector<std::string> second = first;
    second.push_back(folder.SystemPath("src\\c.bpl"));
    second.push_back(folder.SystemPath("src\\d.bpl"));
    const TRunRecord one = ZipWithThreads(folder, second, 1, "one.zip");
    const TRunRecord many = ZipWithThreads(folder, second, 0, "many.zip");
    // Three entries are written: the changed a.bpl and the new c.bpl and d.bpl, while b.bpl is
    // carried over.
    EXPECT_EQ(one.written, 3);
    EXPECT_TRUE(many.archive == one.archive);
    EXPECT_EQ(many.events, one.events);
}

TEST(WriterParallel, ACancelStopsTheWorkersAndLeavesNoArchive) {
    ScratchFolder folder;
    const std::vector<std::string> files = WriteMixedTree(folder);
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.Threads = 4;
    zipper.FilesList = files;
    int ends = 0;
    zipper.OnEndZip = [&](TObject*, const std::string&, int64_t, int64_t, int64_t) { ++ends; };
    // Reassigned on every total-progress event, it stays false until the third OnEndZip and then
    // turns true. No fourth entry may finish, and the exception must leave no Bpl.dat.
    zipper.OnTotalPercentDone = [&](TObject*, int32_t) { zipper.CancelRequested = ends >= 3; };
    EXPECT_THROW(zipper.Zip(), EUserCanceled);
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(fs::exists(folder.Path() / "Bpl.dat"));
}

// The writer's host, recording what the compressor tells it.
class TCallRecordingHost : public TEntryCompressionHost {
public:
    // Each host call becomes a string, so the pipeline's calls and the inline compressor's calls
    // compare as lists.
    void SourceBlockRead(uint32_t count, uint64_t fileBytesRead) override {
        calls.push_back("read " + std::to_string(count) + " " + std::to_string(fileBytesRead));
    }
    void ArchiveBlockWritten() override { calls.push_back("written"); }
    // Declared noreturn, it throws ENotEnoughRoom, so a short write in these tests surfaces as an
    // exception.
    [[noreturn]] void ArchiveWriteFellShort() override { throw ENotEnoughRoom("full"); }
    std::vector<std::string> calls;
};

// Entries ahead of the writer wait at their budget; the one it takes streams through. Taken
// one after another, they come out as the single-thread compressor makes them.
TEST(CompressionPipeline, HoldsNoMoreThanTheBudgetAndDeliversWhatOneThreadWouldMake) {
    ScratchFolder folder;
    std::vector<TCompressionPipeline::TItem> items;
    // Even items are 5 MiB of random bytes and odd ones 1 MiB of text; only item 5 is flagged as
    // stored.
    for (int i = 0; i < 6; ++i) {
        const std::string name = "src\\f" + std::to_string(i) + ".bpl";
        WriteSource(folder, name, i % 2 == 0 ? Incompressible(5 << 20, i) : Text(1 << 20, i));
        items.push_back({folder.SystemPath(name), i == 5});
    }
    TCompressionPipeline pipeline(items, 6, 2, kStreamBufferSize);
    TCompressionWorkspace workspace;
    for (size_t i = 0; i < items.size(); ++i) {
        TMemoryStream ahead;
        TCallRecordingHost aheadHost;
        // Items are asked for in order, each with the store flag and level the pipeline was built
        // with. The result must match, byte for byte and call for call, what TEntryCompressor
        // makes inline from the same file.
        const auto delivered = pipeline.Deliver(i, items[i].store, 6, ahead, aheadHost);
        ASSERT_TRUE(delivered.has_value()) << i;

        TFileStream source(items[i].path, fmOpenRead);
        TMemoryStream inline_;
        TCallRecordingHost inlineHost;
        TEntryCompressor compressor(source, inline_, inlineHost, &workspace);
        const TCompressedEntry expected = compressor.CompressEntryData(items[i].store, 6);
        EXPECT_TRUE(ahead.Bytes() == inline_.Bytes()) << i;
        EXPECT_EQ(aheadHost.calls, inlineHost.calls) << i;
        EXPECT_EQ(delivered->crc32, expected.crc32) << i;
        EXPECT_EQ(delivered->compressedSize, expected.compressedSize) << i;
        EXPECT_EQ(delivered->method, expected.method) << i;
    }
    // Budgets of the workers together, plus the blocks in flight while the head streams.
    EXPECT_LE(pipeline.PeakHeld(), 2 * pipeline.BudgetPerWorker() + 4 * 65536);
}

TEST(CompressionPipeline, AnItemAskedForWithAnotherMethodIsCompressedInline) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", Text(100000, 1));
    WriteSource(folder, "src\\b.bpl", Text(100000, 2));
    TCompressionPipeline pipeline(
        {{folder.SystemPath("src\\a.bpl"), false}, {folder.SystemPath("src\\b.bpl"), false}}, 6, 2,
        kStreamBufferSize);
    TMemoryStream out;
    TCallRecordingHost host;
    // Item 0 asked for as stored and item 1 asked for at level 9 both differ from how the pipeline
    // was built, so Deliver returns nothing and touches neither the stream nor the host.
    EXPECT_FALSE(pipeline.Deliver(0, true, 6, out, host).has_value());  // stored after all
    EXPECT_FALSE(pipeline.Deliver(1, false, 9, out, host).has_value()); // another level
    EXPECT_TRUE(out.Bytes().empty());
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace bk
