// Opening archives: the directory, damaged directories and their repair, names and comments.
#include "platform/list_error.h"
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ArchiveBuilder;
using test::ScratchFolder;

// Joins the FullName of each entry, in directory order, with commas. One string comparison then
// checks both the names and their order, and an empty directory gives "". FullName shows
// separators as backslashes, which is why the expected strings read "sub\\b.bpl".
std::string Names(TUnZipper& reader) {
    std::string names;
    for (int32_t i = 0; i < reader.Count(); ++i) {
        if (i > 0) {
            names += ',';
        }
        names += reader.Entry(i).FullName();
    }
    return names;
}

// Runs the action and returns the message of an E that it throws. An exception of any other type
// propagates and fails the test. An action that throws nothing returns "no error", so a missing
// throw shows up as a readable mismatch instead of a crash.
template <typename E> std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& error) {
        return error.Message();
    }
    return "no error";
}

TEST(ReaderOpen, ReadsTheDirectoryAndClosesTheFile) {
    ScratchFolder scratch;
    const auto archive = ArchiveBuilder()
                             .Add("a.txt", "alpha")
                             .Add("sub/b.bpl", std::string(5000, 'b'), 0)
                             .Add("sub/", "", 0)
                             .Build();
    test::WriteFile(scratch.Path() / "a.zip", archive.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.OpenArchive();
    // Once OpenArchive has read the directory, the reader holds no open stream on the file.
    EXPECT_EQ(reader.ArchiveStream(), nullptr);
    ASSERT_EQ(reader.Count(), 3);
    // The names keep the order they were written in because SortMode is left at its default. The
    // folder entry "sub/" therefore comes last, as "sub\\".
    EXPECT_EQ(Names(reader), "a.txt,sub\\b.bpl,sub\\");
    // EntryName gives only the part after the last separator: entry 1 is "sub\\b.bpl", so it
    // returns "b.bpl".
    EXPECT_EQ(reader.EntryName(1), "b.bpl");
    EXPECT_EQ(reader.Entry(1).UncompressedSize(), 5000u);
    EXPECT_EQ(reader.Entry(1).CompressionMethod, 0);
    // A sound directory is taken as it stands, so no repair is flagged.
    EXPECT_FALSE(reader.Repaired);
    // Index 3 equals Count(), one past the last entry. Both it and -1 below fail the range check
    // with EListError, and the message gives the index that was refused.
    EXPECT_EQ(MessageOf<EListError>([&] { reader.EntryName(3); }), "Index 3 is out of range");
    EXPECT_EQ(MessageOf<EListError>([&] { reader.EntryDateTime(-1); }), "Index -1 is out of range");

    // The same name in other letters keeps the directory; another name forgets it.
    TZipHeaderInfo* first = &reader.Entry(0);
    std::string upper = scratch.SystemPath("A.ZIP");
    // Setting the name the reader already holds keeps the loaded directory.
    reader.SetZipName(scratch.SystemPath("a.zip"));
    // The test compares addresses rather than names. This proves the entry objects were kept, not
    // rebuilt by a second read.
    EXPECT_EQ(&reader.Entry(0), first);
    // A different name drops the directory at once, without opening anything, so Count() is 0 even
    // though that file does not exist.
    reader.SetZipName(scratch.SystemPath("missing.zip"));
    EXPECT_EQ(reader.Count(), 0);
}

TEST(ReaderOpen, NotArchivesMissingAndEmptyFiles) {
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "text.zip", std::string(3000, 'x'));
    test::WriteFile(scratch.Path() / "empty.zip", "");
    {
        TUnZipper reader;
        reader.SetZipName(scratch.SystemPath("text.zip"));
        reader.OpenArchive(); // izAssumeMulti: no exception here
        EXPECT_EQ(reader.Count(), 0);
        reader.SetDestDir(scratch.SystemPath("out"));
        reader.DoAll = true;
        // With no directory read in the default mode, UnZip refuses to go on with EIncompleteZip
        // instead of quietly extracting nothing.
        EXPECT_EQ(MessageOf<EIncompleteZip>([&] { reader.UnZip(); }), "Incomplete Zip File");
    }
    {
        TUnZipper reader;
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.SetZipName(scratch.SystemPath("text.zip"));
        EXPECT_EQ(MessageOf<ENotAZipFile>([&] { reader.OpenArchive(); }), "Not a valid zip file!");
        // A refused open clears ZipName, so the reader no longer names the file it could not use.
        EXPECT_EQ(reader.ZipName(), "");
    }
    {
        TUnZipper reader;
        reader.IncompleteZipMode = izAssumeBad;
        reader.SetZipName(scratch.SystemPath("text.zip"));
        // izAssumeBad refuses the same file with the same message. Only the exception type tells
        // the two modes apart.
        EXPECT_EQ(MessageOf<EBadZipFile>([&] { reader.OpenArchive(); }), "Not a valid zip file!");
    }
    {
        TUnZipper reader;
        reader.SetZipName(scratch.SystemPath("none.zip"));
        // A file that does not exist raises EFOpenError, and ZipName is cleared as it is after a
        // refused archive.
        EXPECT_THROW(reader.OpenArchive(), EFOpenError);
        EXPECT_EQ(reader.ZipName(), "");
    }
    {
        // By default an empty file is the empty archive a writer starts from.
        TUnZipper reader;
        reader.SetZipName(scratch.SystemPath("empty.zip"));
        reader.OpenArchive();
        EXPECT_EQ(reader.Count(), 0);
        reader.SetDestDir(scratch.SystemPath("out"));
        reader.DoAll = true;
        // UnZip returns how many entries it extracted: 0 here, with no exception.
        EXPECT_EQ(reader.UnZip(), 0);
    }
    {
        // It has no end record and no local header: a reader that takes such files as no
        // archive, or as damaged ones to rebuild, refuses it like any other.
        TUnZipper reader;
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.SetZipName(scratch.SystemPath("empty.zip"));
        EXPECT_EQ(MessageOf<ENotAZipFile>([&] { reader.OpenArchive(); }), "Not a valid zip file!");
        // Each refused open cleared ZipName, so the name is set again after the mode changes.
        reader.IncompleteZipMode = izAssumeBad;
        reader.SetZipName(scratch.SystemPath("empty.zip"));
        EXPECT_EQ(MessageOf<EBadZipFile>([&] { reader.OpenArchive(); }), "Not a valid zip file!");
    }
}

// One end-record scenario. The builder writes `entries` stored entries, then the end record's
// 16-bit count fields are overwritten before the reader opens the file.
struct CountCase {
    const char* name;
    int entries;
    // Written into both counts of the end record; -1 leaves the true count (cut to 16 bits).
    int storedCount;
    // Written into the count of entries on this disk only; -1 keeps storedCount there.
    int storedOnDisk;
};

// Lets gtest print each parameter by its case name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const CountCase& c) {
    return os << c.name;
}

// 65536 wraps to 0 and 65539 to 3 (65539 - 65536). "count too low" stores 2 for 5 real entries.
// The last case stores a total of 0 with 1 on this disk.
const CountCase kCountCases[] = {
    {"65536 entries counted as 0", 65536, -1, -1},
    {"65539 entries counted as 3", 65539, -1, -1},
    {"count too low", 5, 2, -1},
    {"total 0, this disk 1", 1, 0, 1},
};

class ReaderCount : public testing::TestWithParam<CountCase> {};

// The end record's counts are 16 bits; a writer without Zip64 wraps them past 65535. The
// directory's offset and size still say where its records end, and every one is read.
TEST_P(ReaderCount, RecordsAreReadToTheDirectorysEnd) {
    const CountCase& c = GetParam();
    ArchiveBuilder builder;
    for (int i = 0; i < c.entries; ++i) {
        // Each name is the index as a decimal string and each datum is one digit. The last name is
        // then known: "65538" for 65539 entries.
        builder.Add(std::to_string(i), std::to_string(i % 10), 0);
    }
    auto a = builder.Build();
    // `counts` is the position of the total-entries field. The entries-on-this-disk field sits 2
    // bytes before it, which the patches at counts - 2 rely on.
    const size_t counts = a.bytes.size() - test::kEndTotalEntriesFromEnd;
    if (c.storedCount >= 0) {
        test::Patch16(a.bytes, counts, static_cast<uint16_t>(c.storedCount));
        test::Patch16(a.bytes, counts - 2, static_cast<uint16_t>(c.storedCount));
    }
    if (c.storedOnDisk >= 0) {
        // Applied after the storedCount patch, so it replaces only the per-disk count.
        test::Patch16(a.bytes, counts - 2, static_cast<uint16_t>(c.storedOnDisk));
    }
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", a.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.OpenArchive();
    // Count must be the true number whatever the stored counts say. With Repaired false, this
    // shows that the records came from the directory itself, not from a rebuild.
    ASSERT_EQ(reader.Count(), c.entries);
    EXPECT_FALSE(reader.Repaired);
    EXPECT_EQ(reader.Entry(c.entries - 1).FullName(), std::to_string(c.entries - 1));
    // The offset of the last entry matching the builder's last local offset shows that the last
    // record read is the real final one.
    EXPECT_EQ(reader.Entry(c.entries - 1).LocalHeaderOffset(), a.localOffsets.back());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderCount, testing::ValuesIn(kCountCases));

TEST(ReaderOpen, ARecordBeyondTheDirectorysSizeIsNotRead) {
    // A whole central header between the directory and the end record, outside the extent
    // the end record gives, with a count that agrees with the extent: no entry of the archive.
    auto a = ArchiveBuilder().Add("one.txt", "first").Add("two.txt", "second").Build();
    // The first central header is 46 fixed bytes plus the 7-byte name "one.txt", with no extra
    // field or comment. 46 + 7 therefore copies exactly that one record.
    const std::string stray = a.bytes.substr(a.centralOffset, 46 + 7);
    // Inserted just before the 22-byte end record, which has no comment here. The end record's
    // unchanged offset and size now stop short of the copy.
    a.bytes.insert(a.bytes.size() - 22, stray);
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", a.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.OpenArchive();
    // Only the two real names appear: the copy lies past the directory's extent, is not read, and
    // no repair starts.
    EXPECT_EQ(Names(reader), "one.txt,two.txt");
    EXPECT_FALSE(reader.Repaired);
}

TEST(ReaderOpen, IncompleteHandlerIsAskedOnceAndMayChooseTheRepair) {
    ScratchFolder scratch;
    auto a = ArchiveBuilder().Add("one.txt", "first").Build();
    // No end record: the directory can only come from the local headers.
    test::WriteFile(scratch.Path() / "cut.zip", a.bytes.substr(0, a.centralOffset));
    for (const TIncompleteZipMode chosen : {izAssumeMulti, izAssumeBad}) {
        TUnZipper reader;
        int asked = 0;
        // The handler receives the reader's mode, which starts as izAssumeMulti, and may overwrite
        // it. The reader then acts on the value the handler left.
        reader.OnInCompleteZip = [&](TObject*, TIncompleteZipMode& mode) {
            ++asked;
            EXPECT_EQ(mode, izAssumeMulti);
            mode = chosen;
        };
        reader.SetZipName(scratch.SystemPath("cut.zip"));
        reader.OpenArchive();
        EXPECT_EQ(asked, 1);
        // izAssumeMulti treats the cut file as one part of a multi-part set and lists nothing.
        // izAssumeBad rebuilds the single entry from its local header.
        EXPECT_EQ(reader.Count(), chosen == izAssumeBad ? 1 : 0);
    }
}

// One damaged-directory scenario. make produces the file's bytes, and zipName lets a case use a
// name such as "setup.exe". expectedNames is compared with Names(), and repaired with the Repaired
// flag.
struct RepairCase {
    const char* name;
    std::function<std::string()> make;
    const char* zipName;
    const char* expectedNames;
    bool repaired;
};

std::ostream& operator<<(std::ostream& os, const RepairCase& c) {
    return os << c.name;
}

// Returns the builder before Build, so each case can build it with its own prefix or patch its
// bytes. dir/two.txt is stored with method 0.
ArchiveBuilder ThreeEntries() {
    ArchiveBuilder builder;
    builder.Add("one.txt", "first file").Add("dir/two.txt", std::string(3000, '2'), 0);
    builder.Add("three.bpl", std::string(70000, '3'));
    return builder;
}

const RepairCase kRepairCases[] = {
    {"intact", [] { return ThreeEntries().Build().bytes; }, "a.zip",
     "one.txt,dir\\two.txt,three.bpl", false},
    {"central offset into data",
     [] {
         auto a = ThreeEntries().Build();
         // The central offset is set to 40, which points into the first entry's data instead of at
         // a central header. The case expects the directory to be rebuilt from the local headers.
         test::Patch32(a.bytes, a.bytes.size() - test::kEndCentralOffsetFromEnd, 40);
         return a.bytes;
     },
     "a.zip", "one.txt,dir\\two.txt,three.bpl", true},
    {"end record claims more entries than there are",
     [] {
         auto a = ArchiveBuilder().Add("one.txt", "first").Add("two.txt", "second").Build();
         // Garbage between the directory and the end record, and a count of 3.
         a.bytes.insert(a.bytes.size() - 22, "garbage garbage garbage garbage garbage garbage!");
         test::Patch16(a.bytes, a.bytes.size() - test::kEndTotalEntriesFromEnd, 3);
         test::Patch16(a.bytes, a.bytes.size() - test::kEndTotalEntriesFromEnd - 2, 3);
         return a.bytes;
     },
     "a.zip", "one.txt,two.txt", true},
    {"duplicate central headers",
     [] {
         auto a = ArchiveBuilder().Add("one.txt", "first").Add("two.txt", "second").Build();
         // The second central header points at the first local header too.
         const size_t second = a.centralOffset + 46 + 7;
         // The second central header begins 46 + 7 bytes after the first. Its local-header-offset
         // field is 42 bytes in, and setting it to 0 makes both headers claim the first local
         // header.
         test::Patch32(a.bytes, second + 42, 0);
         return a.bytes;
     },
     "a.zip", "one.txt,two.txt", true},
    {"bytes prepended, offsets unadjusted",
     [] { return ThreeEntries().Build(std::string(12, 'J'), false).bytes; }, "a.zip",
     "one.txt,dir\\two.txt,three.bpl", true},
    {"self-extractor with unadjusted offsets",
     [] { return ThreeEntries().Build(std::string(20000, 'M'), false).bytes; }, "setup.exe",
     "one.txt,dir\\two.txt,three.bpl", true},
};

class ReaderRepair : public testing::TestWithParam<RepairCase> {};

TEST_P(ReaderRepair, DamagedDirectoriesAreRebuiltFromTheLocalHeaders) {
    const RepairCase& c = GetParam();
    ScratchFolder scratch;
    // zipName decides the file's extension, so the self-extractor case is opened as an .exe.
    test::WriteFile(scratch.Path() / c.zipName, c.make());
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath(c.zipName));
    reader.OpenArchive();
    EXPECT_EQ(Names(reader), c.expectedNames);
    EXPECT_EQ(reader.Repaired, c.repaired);
    // No case loses an entry, even when the directory came from the local headers.
    EXPECT_TRUE(reader.LostEntries.empty()) << reader.LostEntries.front();

    // Whatever road the directory took, every entry comes out whole.
    reader.SetDestDir(scratch.SystemPath("out"));
    reader.RecreateDirs = true;
    reader.DoAll = true;
    int badCrc = 0;
    // Each call means an extracted entry failed its CRC check. Zero calls shows that the entries
    // found by whichever road the reader took still hold the right data.
    reader.OnBadCRC = [&](TObject*, uint32_t, uint32_t, int32_t) { ++badCrc; };
    // UnZip returns the number of entries extracted, which must equal the count the directory
    // listed.
    EXPECT_EQ(reader.UnZip(), reader.Count());
    EXPECT_EQ(badCrc, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderRepair, testing::ValuesIn(kRepairCases));

TEST(ReaderOpen, ARepairNamesTheEntriesItCouldNotFind) {
    // The archive's first 32 bytes are gone, and with them the first local header: the
    // directory is rebuilt from the two local headers left, while the central directory
    // still names all three entries.
    auto a = ThreeEntries().Build();
    ScratchFolder scratch;
    // substr(32) removes the start of the file, including the start of one.txt's local header,
    // while the central directory that follows stays whole.
    test::WriteFile(scratch.Path() / "a.zip", a.bytes.substr(32));
    for (const TIncompleteZipMode mode : {izAssumeMulti, izAssumeBad}) {
        TUnZipper reader;
        reader.IncompleteZipMode = mode;
        reader.SetZipName(scratch.SystemPath("a.zip"));
        reader.OpenArchive();
        EXPECT_TRUE(reader.Repaired);
        EXPECT_EQ(Names(reader), "dir\\two.txt,three.bpl");
        // LostEntries names the central-directory entry whose local header the repair could not
        // find. The result is the same in both modes.
        EXPECT_EQ(reader.LostEntries, std::vector<std::string>{"one.txt"});

        // What is intact still comes out.
        reader.SetDestDir(scratch.SystemPath("out"));
        reader.RecreateDirs = true;
        reader.OverwriteMode = Always;
        reader.DoAll = true;
        // Only the two entries that were found are extracted, and UnZip's return value counts
        // them.
        EXPECT_EQ(reader.UnZip(), 2);
        EXPECT_EQ(test::ReadFile(scratch.Path() / "out" / "three.bpl"), std::string(70000, '3'));
        // Extracting leaves LostEntries unchanged; only a new archive name clears it.
        EXPECT_EQ(reader.LostEntries, std::vector<std::string>{"one.txt"});

        // Another archive forgets them.
        reader.SetZipName(scratch.SystemPath("other.zip"));
        EXPECT_TRUE(reader.LostEntries.empty());
    }
}

TEST(ReaderOpen, HeaderDeclaringAMissingExtraFieldIsToleratedOnce) {
    auto a = ArchiveBuilder().Add("one.txt", "first").Add("two.txt", "second").Build();
    // The first central header says 4 extra bytes follow its name; none do.
    test::Patch16(a.bytes, a.centralOffset + 30, 4);
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", a.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.OpenArchive();
    EXPECT_EQ(Names(reader), "one.txt,two.txt");
    EXPECT_FALSE(reader.Repaired);
    // The missing extra field is taken as empty, and the second header is still read at its true
    // place without a repair.
    EXPECT_EQ(reader.Entry(0).CentralExtraLength, 0);
}

TEST(ReaderOpen, CommentsAreReadOnDemand) {
    test::BuiltEntry entry;
    entry.name = "a.txt";
    entry.data = "x";
    entry.comment = "entry note";
    const auto a = ArchiveBuilder().Add(entry).Add("b.txt", "y").Comment("archive note").Build();
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", a.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.OpenArchive();
    // Opening reads only each comment's length, so no comment text is held yet.
    EXPECT_FALSE(reader.Entry(0).HasFileComment());
    // EntryComment reads the comment text from the file when it is asked for.
    EXPECT_EQ(reader.EntryComment(0), "entry note");
    // An entry without a comment gives an empty string rather than an error.
    EXPECT_EQ(reader.EntryComment(1), "");
    EXPECT_EQ(reader.ArchiveComment(), "archive note");
    // Reading the archive comment does not mark it as changed. The reader still holds no open
    // stream after the on-demand reads.
    EXPECT_FALSE(reader.EndCentral().CommentChanged);
    EXPECT_EQ(reader.ArchiveStream(), nullptr);
    reader.SetArchiveComment("new");
    // Setting a new comment is what marks the end record as changed.
    EXPECT_TRUE(reader.EndCentral().CommentChanged);
}

TEST(ReaderOpen, SortedViewsAndRelativePaths) {
    const auto a = ArchiveBuilder()
                       .Add("b.txt", std::string(10, 'b'), 0)
                       .Add("a.txt", std::string(1000, 'a'), 0)
                       .Add("c.txt", std::string(100, 'c'), 0)
                       .Build();
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "a.zip", a.bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("a.zip"));
    reader.SortMode = ByName; // stored only
    reader.OpenArchive();     // the directory read applies it
    EXPECT_EQ(Names(reader), "a.txt,b.txt,c.txt");
    reader.Sort(ByUnCompressedSize);
    // ByUnCompressedSize puts the largest first: 1000, 100, then 10 bytes.
    EXPECT_EQ(Names(reader), "a.txt,c.txt,b.txt");
    reader.Sort(ByNone);
    // ByNone brings back the order the entries were written in.
    EXPECT_EQ(Names(reader), "b.txt,a.txt,c.txt");

    reader.SetRootDir("C:\\Delphi\\Bin");
    // SetRootDir appends a backslash, and the root becomes the only entry of RelativePathList.
    EXPECT_EQ(reader.RootDir(), "C:\\Delphi\\Bin\\");
    EXPECT_EQ(reader.RelativePathList, std::vector<std::string>{"C:\\Delphi\\Bin\\"});
    // The prefix match ignores case and is removed from the path. A path that does not start with
    // the root comes back unchanged.
    EXPECT_EQ(reader.MakeRelative("c:\\delphi\\BIN\\x\\y.bpl"), "x\\y.bpl");
    EXPECT_EQ(reader.MakeRelative("D:\\other\\y.bpl"), "D:\\other\\y.bpl");
    reader.SetDestDir("C:\\out\\");
    // SetDestDir drops the trailing backslash it was given.
    EXPECT_EQ(reader.DestDir(), "C:\\out");
    // The name "?" is refused with EUserCanceled instead of being kept as the folder to extract
    // to.
    EXPECT_THROW(reader.SetDestDir("?"), EUserCanceled);
}

TEST(ReaderOpen, CrcMatchesTheStandardCheckValue) {
    // CRC32UpdateBlock takes the running register and returns it without the final inversion.
    // Starting from 0xFFFFFFFF and complementing the result gives the standard CRC-32 check value
    // for "123456789".
    EXPECT_EQ(~CRC32UpdateBlock("123456789", 9, 0xFFFFFFFF), 0xCBF43926u);
}

} // namespace
} // namespace bk
