// Testing an archive: which entries fail, with which cause, and what makes it not intact.
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/archive_test.h"
#include "zip/zip_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace bk {
namespace {

using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ScratchFolder;

// Builds the expected cause text: computed CRC first, then stored, each as eight upper-case hex
// digits.
std::string CrcText(uint32_t computed, uint32_t stored) {
    char text[80];
    std::snprintf(text, sizeof text, "CRC-32 %08X, expected %08X", computed, stored);
    return text;
}

// Builds an entry from a name and data, leaving every other field at its default.
BuiltEntry Entry(const std::string& name, const std::string& data) {
    BuiltEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// Only the middle entry carries a wrong stored CRC, so its neighbours still pass and the failure
// is pinned to one name.
std::string WithCrc(uint32_t crc) {
    BuiltEntry bad = Entry("bad.bpl", "the data as stored");
    bad.crcOverride = crc;
    return ArchiveBuilder().Add("a.txt", "alpha").Add(bad).Add("c.txt", "gamma").Build().bytes;
}

std::string Undecodable() {
    // Deflate block type 3 is reserved: the data cannot be decoded at all.
    BuiltEntry bad = Entry("sub/bad.bpl", std::string(4000, 'd'));
    // The builder stores these four bytes in place of the deflated data; the entries after it, one
    // of 70000 bytes, must still be tested.
    bad.packedOverrideBytes = std::string("\x07\x00\x00\x00", 4);
    bad.usePackedOverrideBytes = true;
    return ArchiveBuilder()
        .Add(bad)
        .Add("b.txt", "beta")
        .Add("c.bpl", std::string(70000, 'c'))
        .Build()
        .bytes;
}

std::string Encrypted() {
    BuiltEntry locked = Entry("locked.bpl", "secret");
    // Flag bit 0 marks the entry as encrypted.
    locked.flags = 1;
    return ArchiveBuilder().Add(locked).Add("open.txt", "open").Build().bytes;
}

std::string FirstLocalHeaderCut() {
    // The first 32 bytes are gone, and with them the first local header: the directory is
    // rebuilt from the two local headers left, while the central directory names all three.
    return ArchiveBuilder()
        .Add("one.txt", "first file")
        .Add("dir/two.txt", std::string(3000, '2'), 0)
        .Add("three.bpl", std::string(70000, '3'))
        .Build()
        .bytes.substr(32);
}

// One archive to test: expected entry count, entries that pass, failures in report order as entry
// and cause, and whether the directory had to be rebuilt.
struct TestCase {
    const char* title;
    std::function<std::string()> make;
    int32_t files;
    int32_t passed;
    std::vector<std::pair<std::string, std::string>> failures; // entry, cause
    bool repaired;
};

// The folder entry in the first case is not counted, so it gives two files and two passes.
const TestCase kCases[] = {
    {"good, with a folder entry",
     [] {
         return ArchiveBuilder()
             .Add("dir/", "", 0)
             .Add("dir/a.txt", "alpha")
             .Add("b.bpl", std::string(5000, 'b'), 0)
             .Build()
             .bytes;
     },
     2,
     2,
     {},
     false},
    {"empty archive", [] { return ArchiveBuilder().Build().bytes; }, 0, 0, {}, false},
    {"CRC failure",
     [] { return WithCrc(0x1234ABCD); },
     3,
     2,
     {{"bad.bpl", CrcText(test::Crc("the data as stored"), 0x1234ABCD)}},
     false},
    {"undecodable entry, then good ones",
     Undecodable,
     3,
     2,
     {{"sub\\bad.bpl", "damaged deflate data (zlib: error)"}},
     false},
    {"encrypted entry", Encrypted, 2, 1, {{"locked.bpl", "encrypted (not supported)"}}, false},
    {"entry lost to a repair", FirstLocalHeaderCut, 2, 2, {{"one.txt", kLostEntryCause}}, true},
};

class ArchiveTesting : public testing::TestWithParam<TestCase> {};

TEST_P(ArchiveTesting, NamesEveryFailingEntryWithItsCause) {
    const TestCase& c = GetParam();
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", c.make());
    // TestArchive reads the file through its system path.
    const ArchiveTestResult result = TestArchive(scratch.SystemPath("a.zip"));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.files, c.files);
    EXPECT_EQ(result.passed, c.passed);
    EXPECT_EQ(result.repaired, c.repaired);
    std::vector<std::pair<std::string, std::string>> failures;
    for (const ArchiveTestFailure& failure : result.failures) {
        failures.emplace_back(failure.entry, failure.cause);
    }
    EXPECT_EQ(failures, c.failures);
    // Intact holds only with no failures and no repair.
    EXPECT_EQ(result.Intact(), c.failures.empty() && !c.repaired);
    // The scratch file went with the test; the archive is untouched beside it.
    EXPECT_EQ(test::ReadFile(scratch.Path() / "a.zip"), c.make());
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveTesting, testing::ValuesIn(kCases));

// A file that is not an archive and one that does not exist both give an error for the whole, with
// no per-entry failures and nothing passed.
TEST(ArchiveTesting, AFileThatIsNoArchiveIsAnErrorOfTheWhole) {
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "text.zip", std::string(3000, 'x'));
    for (const char* name : {"text.zip", "missing.zip"}) {
        const ArchiveTestResult result = TestArchive(scratch.SystemPath(name));
        EXPECT_NE(result.error, "") << name;
        EXPECT_TRUE(result.failures.empty()) << name;
        EXPECT_EQ(result.passed, 0) << name;
        EXPECT_FALSE(result.Intact()) << name;
    }
}

// Method 99 is unknown, so nothing is decoded: the cause joins the engine's message with a CRC
// text whose computed value is 0.
TEST(ArchiveTesting, AnUnknownMethodIsReportedWithTheEngineMessageNotAMessageBox) {
    BuiltEntry odd = Entry("odd.bin", "data");
    odd.method = 99;
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", ArchiveBuilder().Add(odd).Build().bytes);
    const ArchiveTestResult result = TestArchive(scratch.SystemPath("a.zip"));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].entry, "odd.bin");
    EXPECT_EQ(result.failures[0].cause,
              LoadZipMessage(kMsgUnknownMethod) + ", " + CrcText(0, test::Crc("data")));
    EXPECT_FALSE(result.Intact());
}

} // namespace
} // namespace bk
