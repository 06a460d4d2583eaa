// Extracting with workers decoding ahead: the same files, events and order as on one thread;
// a damaged entry or a cancel leaves the user's files as they were and no partial file.
#include "platform/exceptions.h"
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ScratchFolder;

std::string Pattern(size_t size, uint32_t seed) {
    std::string data(size, '\0');
    uint32_t x = seed;
    for (char& c : data) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>((x >> 16) % 7 == 0 ? (x >> 8) : 'a' + (x >> 24) % 4);
    }
    return data;
}

// Entries of many sizes, stored and deflated, in folders, with a damaged one (wrong CRC-32)
// whose file already exists and must survive, two that hold more than they say, and a folder
// entry.
std::string MixedArchive() {
    ArchiveBuilder builder;
    for (int i = 0; i < 14; ++i) {
        const size_t size = i == 5 ? 2000000 : static_cast<size_t>(i) * 23456;
        builder.Add((i % 3 == 0 ? "sub/" : "") + std::string("p") + std::to_string(i) + ".bpl",
                    Pattern(size, static_cast<uint32_t>(i)), i % 4 == 1 ? 0 : 8);
    }
    BuiltEntry bad;
    bad.name = "keep.bpl";
    bad.data = Pattern(90000, 99);
    bad.crcOverride = 0x12345678;
    builder.Add(bad);
    // More data than the directory says, deflated and stored: decoding stops at the block that
    // runs over, with the CRC-32 of the blocks before it, part way into a worker's larger read.
    for (const uint16_t method : {8, 0}) {
        BuiltEntry over;
        over.name = "over" + std::to_string(method) + ".bpl";
        over.data = Pattern(300000, 40u + method);
        over.method = method;
        over.sizeOverride = 100000;
        builder.Add(over);
    }
    BuiltEntry folder;
    folder.name = "empty/";
    builder.Add(folder);
    builder.Add("last.bpl", Pattern(70000, 7), 8);
    return builder.Build().bytes;
}

std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).generic_string();
        tree[relative] = item.is_regular_file() ? test::ReadFile(item.path()) : "<folder>";
    }
    return tree;
}

struct TRun {
    std::vector<std::string> events;
    int32_t extracted = 0;
    std::map<std::string, std::string> tree;
};

TRun ExtractWithThreads(const ScratchFolder& scratch, int32_t threads, const std::string& out) {
    fs::create_directories(scratch.Path() / out);
    test::WriteFile(scratch.Path() / out / "keep.bpl", "the user's own keep.bpl");
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.SetDestDir(scratch.SystemPath(out));
    reader.RecreateDirs = true;
    reader.OverwriteMode = Always;
    reader.DoAll = true;
    reader.Threads = threads;
    TRun run;
    reader.OnStartUnZip = [&](TObject*, int32_t i, std::string&, bool&) {
        run.events.push_back("start " + std::to_string(i));
    };
    reader.OnEndUnZip = [&](TObject*, int32_t i, const std::string&) {
        run.events.push_back("end " + std::to_string(i));
    };
    reader.OnBadCRC = [&](TObject*, uint32_t computed, uint32_t stored, int32_t i) {
        run.events.push_back("crc " + std::to_string(i) + " " + std::to_string(computed) + " " +
                             std::to_string(stored));
    };
    reader.OnFilePercentDone = [&](TObject*, int32_t p) {
        run.events.push_back("file " + std::to_string(p));
    };
    reader.OnTotalPercentDone = [&](TObject*, int32_t p) {
        run.events.push_back("total " + std::to_string(p));
    };
    run.extracted = reader.UnZip();
    run.tree = TreeOf(scratch.Path() / out);
    return run;
}

TEST(ExtractParallel, AnyThreadCountGivesTheSingleThreadFilesAndEvents) {
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", MixedArchive());
    const TRun one = ExtractWithThreads(scratch, 1, "one");
    EXPECT_EQ(one.extracted, 16); // all but the damaged entry
    EXPECT_EQ(one.tree.at("keep.bpl"), "the user's own keep.bpl");
    EXPECT_EQ(one.tree.at("p5.bpl"), Pattern(2000000, 5));
    for (const int32_t threads : {0, 2, 5}) {
        const TRun many = ExtractWithThreads(scratch, threads, "many" + std::to_string(threads));
        EXPECT_EQ(many.extracted, one.extracted) << threads;
        EXPECT_EQ(many.events, one.events) << threads;
        EXPECT_TRUE(many.tree == one.tree) << threads;
    }
}

// Cancelled from a progress handler once two entries are out: the run ends at the same point
// as on one thread, and the entries decoded ahead leave no file behind.
std::pair<int, std::map<std::string, std::string>>
CancelAfterTwo(const ScratchFolder& scratch, int32_t threads, const std::string& out) {
    fs::create_directories(scratch.Path() / out);
    test::WriteFile(scratch.Path() / out / "p7.bpl", "the user's own p7.bpl");
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.SetDestDir(scratch.SystemPath(out));
    reader.RecreateDirs = true;
    reader.OverwriteMode = Always;
    reader.DoAll = true;
    reader.Threads = threads;
    int ends = 0;
    reader.OnEndUnZip = [&](TObject*, int32_t, const std::string&) { ++ends; };
    reader.OnTotalPercentDone = [&](TObject*, int32_t) { reader.CancelRequested = ends >= 2; };
    EXPECT_THROW(reader.UnZip(), EUserCanceled);
    return {ends, TreeOf(scratch.Path() / out)};
}

TEST(ExtractParallel, ACancelLeavesNoPartialFileAndTheUsersFilesAsTheyWere) {
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", MixedArchive());
    const auto one = CancelAfterTwo(scratch, 1, "one");
    const auto many = CancelAfterTwo(scratch, 4, "many");
    EXPECT_LT(one.first, 16);
    EXPECT_EQ(many.first, one.first);
    EXPECT_TRUE(many.second == one.second);
    EXPECT_EQ(many.second.at("p7.bpl"), "the user's own p7.bpl");
    for (const auto& [name, bytes] : many.second) {
        EXPECT_EQ(name.find("BKZ"), std::string::npos) << name;
    }
}

} // namespace
} // namespace bk
