// Extraction: contents, events, progress, destinations kept inside DestDir, overwrite rules,
// and what happens to damaged entries.
#include "platform/file_system.h"
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"
#include "ziplib/dos_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::BuiltEntry;
using test::ScratchFolder;

// A reader over an archive written into the scratch folder, extracting into "out".
struct Fixture {
    // The defaults set here (folders recreated, always overwrite, every entry chosen) are what
    // most tests rely on; a test changes reader fields after construction and before calling
    // UnZip. The handlers below only record what the reader reports.
    explicit Fixture(const std::string& bytes) {
        test::WriteFile(scratch.Path() / "a.zip", bytes);
        reader.SetZipName(scratch.SystemPath("a.zip"));
        reader.SetDestDir(scratch.SystemPath("out"));
        reader.RecreateDirs = true;
        reader.OverwriteMode = Always;
        reader.DoAll = true;
        // Only the entry index is kept, so a test can check which entry failed its check without
        // depending on the CRC values.
        reader.OnBadCRC = [this](TObject*, uint32_t, uint32_t, int32_t index) {
            badCrc.push_back(index);
        };
        reader.OnSkippingFile = [this](TObject*, TSkipReason reason, const std::string&, int32_t,
                                       bool&) { skipped.push_back(reason); };
        // Every message is answered with 1 and its id is stored, so the run never stops here and
        // ExtractDamage can compare the ids with DamageCase::messages.
        reader.OnHandleMessage = [this](TObject*, int32_t id, const std::string&,
                                        const std::string&, uint32_t, int32_t& result) {
            messages.push_back(id);
            result = 1;
        };
    }
    // An empty argument gives the destination folder itself; otherwise the relative path is joined
    // below it.
    fs::path Out(const std::string& relative = {}) const {
        return relative.empty() ? scratch.Path() / "out" : scratch.Path() / "out" / relative;
    }
    // Every file below the scratch folder other than the archive, as relative paths.
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> files;
        // The walk covers the whole scratch folder, not just "out", so a file written outside the
        // destination still shows up; ExtractPaths depends on this. Folders are left out because
        // only regular files are kept.
        for (const auto& item : fs::recursive_directory_iterator(scratch.Path())) {
            const std::string relative = fs::relative(item.path(), scratch.Path()).generic_string();
            if (item.is_regular_file() && relative != "a.zip") {
                files.push_back(relative);
            }
        }
        // Sorting makes the result independent of the order the directory iterator happens to
        // return.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Declared before the reader, so the folder exists when the constructor body runs and outlives
    // the reader, which is destroyed first.
    ScratchFolder scratch;
    TUnZipper reader;
    std::vector<int32_t> badCrc;
    std::vector<TSkipReason> skipped;
    std::vector<int32_t> messages;
};

// A fixed-seed linear congruential sequence, so Pattern(n) is always the first n bytes of
// Pattern(m) for any m >= n. About one byte in seven takes an arbitrary value, and the rest are
// one of four letters, so deflate shrinks the data without making it trivial.
std::string Pattern(size_t size) {
    std::string data(size, '\0');
    uint32_t x = 12345;
    for (char& c : data) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>((x >> 16) % 7 == 0 ? (x >> 8) : 'a' + (x >> 24) % 4);
    }
    return data;
}

TEST(Extract, StoredAndDeflatedEntriesOfEverySizeComeOutWhole) {
    ArchiveBuilder builder;
    // 0 and 1 cover the smallest entries, and 32767, 32768 and 32769 straddle the 32768-byte block
    // that ProgressFollowsTheBlocks shows.
    const size_t sizes[] = {0, 1, 32767, 32768, 32769, 100000, 300000};
    for (size_t size : sizes) {
        builder.Add("stored/" + std::to_string(size), Pattern(size), 0);
        builder.Add("deflated/" + std::to_string(size), Pattern(size), 8);
    }
    // Seven sizes, each stored and deflated, give the 14 entries counted below. Zero-length
    // entries are counted too.
    Fixture f(builder.Build().bytes);
    int32_t ended = 0;
    f.reader.OnEndUnZip = [&](TObject*, int32_t, const std::string&) { ++ended; };
    EXPECT_EQ(f.reader.UnZip(), 14);
    EXPECT_EQ(ended, 14);
    for (size_t size : sizes) {
        EXPECT_EQ(test::ReadFile(f.Out("stored/" + std::to_string(size))), Pattern(size));
        EXPECT_EQ(test::ReadFile(f.Out("deflated/" + std::to_string(size))), Pattern(size));
    }
    EXPECT_TRUE(f.badCrc.empty());
    // After a full run the selection list is left empty and the archive stream is closed.
    EXPECT_TRUE(f.reader.FilesList.empty());
    EXPECT_EQ(f.reader.ArchiveStream(), nullptr);
}

TEST(Extract, ProgressFollowsTheBlocks) {
    BuiltEntry empty;
    empty.name = "empty";
    // The default BuiltEntry has no data, so only "big" adds to the byte total of 100000. Both
    // entries are still counted as files.
    Fixture f(ArchiveBuilder().Add(empty).Add("big", Pattern(100000), 8).Build().bytes);
    std::vector<int32_t> file, total;
    f.reader.OnFilePercentDone = [&](TObject*, int32_t p) { file.push_back(p); };
    f.reader.OnTotalPercentDone = [&](TObject*, int32_t p) { total.push_back(p); };
    int32_t numFiles = -1;
    int64_t totalBytes = -1;
    f.reader.OnStartUnZipInfo = [&](TObject*, int32_t n, int64_t bytes, bool&) {
        numFiles = n;
        totalBytes = bytes;
    };
    EXPECT_EQ(f.reader.UnZip(), 2);
    EXPECT_EQ(numFiles, 2);
    EXPECT_EQ(totalBytes, 100000);
    // Progress comes once per 32768-byte block of "big", rounded to the nearest percent:
    // 32768/100000 gives 33, 65536 gives 66 and 98304 gives 98, and the last partial block gives
    // 100. The empty entry adds no event.
    EXPECT_EQ(file, (std::vector<int32_t>{33, 66, 98, 100}));
    // The total matches the file percentages because "big" holds every byte of the run.
    EXPECT_EQ(total, (std::vector<int32_t>{33, 66, 98, 100}));
}

struct PathCase {
    const char* name;
    const char* stored;
    bool recreateDirs;
    const char* expected; // below "out"
};

// Lets gtest print the case name when a parameterised test fails.
std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << c.name;
}

class ExtractPaths : public testing::TestWithParam<PathCase> {};

// Exactly one file may appear anywhere in the scratch folder, and it must be at the expected path
// under "out".
TEST_P(ExtractPaths, EveryEntryLandsInsideTheDestination) {
    const PathCase& c = GetParam();
    Fixture f(ArchiveBuilder().Add(c.stored, "payload").Build().bytes);
    f.reader.RecreateDirs = c.recreateDirs;
    EXPECT_EQ(f.reader.UnZip(), 1);
    EXPECT_EQ(f.FilesWritten(), std::vector<std::string>{std::string("out/") + c.expected});
}

// Roots, drive prefixes and server names are dropped, and ".." steps are removed rather than
// followed. For example, "a/../../b/../../evil.bpl" keeps only "a", "b" and the name. Backslashes
// count as separators.
const PathCase kPathCases[] = {
    {"plain", "sub/x.bpl", true, "sub/x.bpl"},
    {"folders ignored", "sub/x.bpl", false, "x.bpl"},
    {"root", "/abs/x.bpl", true, "abs/x.bpl"},
    {"drive", "D:/y/x.bpl", true, "y/x.bpl"},
    {"drive without root", "D:x.bpl", true, "x.bpl"},
    {"parent", "../evil.bpl", true, "evil.bpl"},
    {"parents deep", "a/../../b/../../evil.bpl", true, "a/b/evil.bpl"},
    {"backslash parents", "..\\..\\evil.bpl", true, "evil.bpl"},
    {"server share", "//server/share/x.bpl", true, "server/share/x.bpl"},
    {"dots", "./a/./x.bpl", true, "a/x.bpl"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtractPaths, testing::ValuesIn(kPathCases));

// "sub/.." reduces to a folder rather than a file, so the entry is skipped with srCreateError and
// the following entry is still extracted.
TEST(Extract, ANameThatIsAParentFolderIsNeverOpened) {
    Fixture f(ArchiveBuilder().Add("sub/..", "payload").Add("ok.txt", "fine").Build().bytes);
    EXPECT_EQ(f.reader.UnZip(), 1);
    EXPECT_EQ(f.FilesWritten(), std::vector<std::string>{"out/ok.txt"});
    EXPECT_EQ(f.skipped, std::vector<TSkipReason>{srCreateError});
}

// "*.bpl" chooses "y.BPL", so matching ignores case. It also chooses "sub/x.bpl", whose stored
// name includes a folder.
TEST(Extract, MasksChooseByStoredFolderAndName) {
    Fixture f(ArchiveBuilder()
                  .Add("readme", "r")
                  .Add("sub/x.bpl", "x")
                  .Add("y.BPL", "y")
                  .Add("z.txt", "z")
                  .Build()
                  .bytes);
    f.reader.DoAll = false;
    f.reader.FilesList = {"*.bpl"};
    EXPECT_EQ(f.reader.UnZip(), 2);
    EXPECT_EQ(f.FilesWritten(), (std::vector<std::string>{"out/sub/x.bpl", "out/y.BPL"}));
    // The list is used up by the run: a second run chooses nothing.
    EXPECT_EQ(f.reader.UnZip(), 0);
    // "*.*" needs a dot, so the three names with one match and "readme" does not.
    f.reader.FilesList = {"*.*"};
    EXPECT_EQ(f.reader.UnZip(), 3); // "readme" has no dot
}

// Folder entries count in UnZip's result and in OnUnZipComplete, but they raise no OnStartUnZip.
TEST(Extract, FolderEntriesAndEmptyChoices) {
    Fixture f(ArchiveBuilder().Add("dir/", "", 0).Add("dir/deep/", "", 0).Build().bytes);
    int32_t started = 0, completed = -1, numFiles = -1;
    f.reader.OnStartUnZip = [&](TObject*, int32_t, std::string&, bool&) { ++started; };
    f.reader.OnUnZipComplete = [&](TObject*, int32_t n) { completed = n; };
    f.reader.OnStartUnZipInfo = [&](TObject*, int32_t n, int64_t, bool&) { numFiles = n; };
    EXPECT_EQ(f.reader.UnZip(), 2);
    EXPECT_TRUE(fs::is_directory(f.Out("dir/deep")));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(completed, 2);

    // Without RecreateDirs, folder entries are not chosen at all, so the run reports zero files
    // both before and after.
    f.reader.RecreateDirs = false;
    f.reader.DoAll = true;
    EXPECT_EQ(f.reader.UnZip(), 0);
    EXPECT_EQ(numFiles, 0);
    EXPECT_EQ(completed, 0);

    f.reader.RecreateDirs = true;
    f.reader.DoAll = true;
    // Setting stop before any entry is handled ends the run without an exception. UnZip returns 0
    // and OnUnZipComplete still reports 0.
    f.reader.OnStartUnZipInfo = [](TObject*, int32_t, int64_t, bool& stop) { stop = true; };
    completed = -1;
    EXPECT_EQ(f.reader.UnZip(), 0);
    EXPECT_EQ(completed, 0);
}

TEST(Extract, AFolderEntryThatIsTheDestinationLeavesItsAttributesAlone) {
    // "./" and "../" reduce to the destination itself: that folder is the user's.
    for (const char* name : {"./", "../", "/", "./../"}) {
        BuiltEntry folder;
        folder.name = name;
        folder.method = 0;
        // The hidden and system bits would be visible on the destination if the reader applied
        // them. The check below proves it does not.
        folder.attributes = faDirectory | faHidden | faSysFile;
        Fixture f(ArchiveBuilder().Add(folder).Add("p.bpl", "package").Build().bytes);
        fs::create_directories(f.Out());
        // The folder is created first so its attributes can be read before the run.
        const int32_t before = FileGetAttr(f.scratch.SystemPath("out"));
        // The count of 2 includes the folder entry even though it leaves the destination
        // unchanged.
        EXPECT_EQ(f.reader.UnZip(), 2) << name;
        EXPECT_EQ(FileGetAttr(f.scratch.SystemPath("out")), before) << name;
        EXPECT_EQ(test::ReadFile(f.Out("p.bpl")), "package") << name;
    }
}

// Each damaged entry starts as 50000 bytes of Pattern. The lambda then alters the builder fields
// that make it damaged.
BuiltEntry Damaged(const std::string& name, const std::function<void(BuiltEntry&)>& damage) {
    BuiltEntry e;
    e.name = name;
    e.data = Pattern(50000);
    damage(e);
    return e;
}

struct DamageCase {
    const char* name;
    std::function<BuiltEntry()> entry;
    bool runEnds; // the damage ends the run with an exception
    std::string exceptionText;
    std::vector<int32_t> messages;
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
    return os << c.name;
}

// The first four cases make the recorded size or CRC disagree with the data, with sizes both below
// and above the real 50000 bytes. The fifth gives an unknown method. These five skip the entry and
// go on. The last two break the deflate stream itself, which ends the run with an exception whose
// message is "error".
const DamageCase kDamageCases[] = {
    {"wrong CRC",
     [] { return Damaged("bad.bin", [](BuiltEntry& e) { e.crcOverride = 1234; }); },
     false,
     "",
     {}},
    {"stored data longer than the size",
     [] {
         return Damaged("bad.bin", [](BuiltEntry& e) {
             e.method = 0;
             e.sizeOverride = 40000;
         });
     },
     false,
     "",
     {}},
    {"deflated data decoding to more than the size",
     [] { return Damaged("bad.bin", [](BuiltEntry& e) { e.sizeOverride = 40000; }); },
     false,
     "",
     {}},
    {"decoding to fewer bytes than the size, CRC matching",
     [] { return Damaged("bad.bin", [](BuiltEntry& e) { e.sizeOverride = 60000; }); },
     false,
     "",
     {}},
    {"unknown method",
     [] {
         return Damaged("bad.bin", [](BuiltEntry& e) {
             e.method = 9;
             e.usePackedOverrideBytes = true;
             e.packedOverrideBytes = "xxxx";
         });
     },
     false,
     "",
     {197}},
    {"corrupt deflate data",
     [] {
         return Damaged("bad.bin", [](BuiltEntry& e) {
             e.usePackedOverrideBytes = true;
             e.packedOverrideBytes = std::string(100, '\xFF');
         });
     },
     true,
     "error",
     {}},
    {"deflate data cut short",
     [] {
         return Damaged("bad.bin", [](BuiltEntry& e) {
             e.usePackedOverrideBytes = true;
             // The first 100 bytes of the entry's own raw deflate stream, so the data starts
             // validly and then stops early.
             e.packedOverrideBytes = test::RawDeflate(e.data).substr(0, 100);
         });
     },
     true,
     "error",
     {}},
};

class ExtractDamage : public testing::TestWithParam<DamageCase> {};

// The damaged entry sits at index 1, between two good ones.
TEST_P(ExtractDamage, DamagedEntriesNeverLeaveAFileBehind) {
    const DamageCase& c = GetParam();
    Fixture f(ArchiveBuilder()
                  .Add("good1.txt", "one")
                  .Add(c.entry())
                  .Add("good2.txt", "two")
                  .Build()
                  .bytes);
    int32_t completed = -1;
    f.reader.OnUnZipComplete = [&](TObject*, int32_t n) { completed = n; };
    if (c.runEnds) {
        try {
            f.reader.UnZip();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.exceptionText);
        }
        // When the run ends, only the entry before the damaged one is complete. The damaged entry
        // leaves no file and the later entry is never reached.
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(f.FilesWritten(), std::vector<std::string>{"out/good1.txt"});
        EXPECT_TRUE(f.reader.FilesList.empty());
    } else {
        EXPECT_EQ(f.reader.UnZip(), 2);
        // Every case that goes on, including the unknown method, is reported through OnBadCRC for
        // index 1.
        EXPECT_EQ(f.badCrc, std::vector<int32_t>{1});
        EXPECT_EQ(f.FilesWritten(), (std::vector<std::string>{"out/good1.txt", "out/good2.txt"}));
    }
    EXPECT_EQ(f.messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractDamage, testing::ValuesIn(kDamageCases));

// The cut length is the 30-byte local header, the 7-byte name "big.bin" and 60000 of the 100000
// data bytes. The central directory is then appended, and the end record's directory offset is
// patched to where the directory now starts.
TEST(Extract, ArchiveCutInsideStoredDataEndsTheRun) {
    auto a = ArchiveBuilder().Add("big.bin", Pattern(100000), 0).Build();
    // The directory stays readable; the data of the one entry is cut at 60000 bytes.
    std::string bytes = a.bytes.substr(0, 30 + 7 + 60000);
    const std::string directory = a.bytes.substr(a.centralOffset);
    bytes += directory;
    test::Patch32(bytes, bytes.size() - test::kEndCentralOffsetFromEnd,
                  static_cast<uint32_t>(30 + 7 + 60000));
    Fixture f(bytes);
    // The run fails with EFatalUnzipError and no partial file is left behind.
    EXPECT_THROW(f.reader.UnZip(), EFatalUnzipError);
    EXPECT_TRUE(f.FilesWritten().empty());
}

struct OverwriteCase {
    const char* name;
    TUZOverwriteMode mode;
    int existingAgeDays; // the existing file against the entry: negative older
    bool promptAnswer;
    bool replaced;
};

std::ostream& operator<<(std::ostream& os, const OverwriteCase& c) {
    return os << c.name;
}

class ExtractOverwrite : public testing::TestWithParam<OverwriteCase> {};

TEST_P(ExtractOverwrite, ExistingFilesAreReplacedOnlyAsTheModeSays) {
    const OverwriteCase& c = GetParam();
    BuiltEntry e;
    e.name = "x.bpl";
    e.data = "new contents";
    Fixture f(ArchiveBuilder().Add(e).Build().bytes);
    test::WriteFile(f.Out("x.bpl"), "old");
    // In a DOS time value the date occupies the high 16 bits with the day in its lowest bits.
    // Adding or subtracting 1 << 16 therefore moves the existing file one day later or earlier;
    // for example, -1 gives entryDate - 65536.
    const uint32_t entryDate = e.dosTime;
    uint32_t existing = entryDate;
    if (c.existingAgeDays != 0) {
        existing = entryDate + (c.existingAgeDays > 0 ? (1u << 16) : 0u) -
                   (c.existingAgeDays < 0 ? (1u << 16) : 0u);
    }
    ASSERT_TRUE(FileSetDate(f.scratch.SystemPath("out\\x.bpl"), existing));
    f.reader.OverwriteMode = c.mode;
    bool prompted = false;
    f.reader.OnPromptForOverwrite = [&](TObject*, bool& overwrite, int32_t, std::string&) {
        prompted = true;
        overwrite = c.promptAnswer;
    };
    EXPECT_EQ(f.reader.UnZip(), c.replaced ? 1 : 0);
    EXPECT_EQ(test::ReadFile(f.Out("x.bpl")), c.replaced ? "new contents" : "old");
    // The handler is asked only in Prompt mode; the other modes decide on their own.
    EXPECT_EQ(prompted, c.mode == Prompt);
    EXPECT_EQ(f.skipped,
              c.replaced ? std::vector<TSkipReason>{} : std::vector<TSkipReason>{srNoOverwrite});
}

// ifNewer replaces only when the entry is newer than the file on disk, and ifOlder only when it is
// older. An equal date replaces in neither mode.
const OverwriteCase kOverwriteCases[] = {
    {"always", Always, 0, false, true},
    {"never", Never, -1, false, false},
    {"if newer, entry newer", ifNewer, -1, false, true},
    {"if newer, same date", ifNewer, 0, false, false},
    {"if older, entry older", ifOlder, 1, false, true},
    {"if older, same date", ifOlder, 0, false, false},
    {"prompt yes", Prompt, 0, true, true},
    {"prompt no", Prompt, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtractOverwrite, testing::ValuesIn(kOverwriteCases));

// With no OnPromptForOverwrite handler, the question goes to OnHandleMessage. The answer given
// there decides whether the file is replaced.
TEST(Extract, PromptWithoutAHandlerAsksThroughTheMessageHook) {
    Fixture f(ArchiveBuilder().Add("x.bpl", "new").Build().bytes);
    test::WriteFile(f.Out("x.bpl"), "old");
    f.reader.OverwriteMode = Prompt;
    std::string asked;
    f.reader.OnHandleMessage = [&](TObject*, int32_t id, const std::string& text,
                                   const std::string& caption, uint32_t, int32_t& result) {
        asked = std::to_string(id) + " " + caption + ": " + text;
        result = 7; // No
    };
    EXPECT_EQ(f.reader.UnZip(), 0);
    EXPECT_EQ(asked, "196 File Exists Alert: Replace existing file x.bpl?");
}

TEST(Extract, TimesAndAttributesAreTheEntrys) {
    BuiltEntry e;
    e.name = "ro.bpl";
    e.data = "read only";
    // Bit 0x01 is the read-only attribute that the checks below look at.
    e.attributes = 0x21;
    // The fields are packed in DOS order: year offset from bit 25, month from 21, day from 16,
    // hour from 11, minute from 5, and seconds in two-second units.
    e.dosTime = (30u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 7u;
    Fixture f(ArchiveBuilder().Add(e).Add("rw.bpl", "plain").Build().bytes);
    EXPECT_EQ(f.reader.UnZip(), 2);
    const std::string path = f.scratch.SystemPath("out\\ro.bpl");
    EXPECT_EQ(FindFileDosTime(path), e.dosTime);
    EXPECT_NE(FileGetAttr(path) & 0x01, 0);
    EXPECT_EQ(FileGetAttr(f.scratch.SystemPath("out\\rw.bpl")) & 0x01, 0);

    // A read-only file is kept, and named as a create error, unless ReplaceReadOnly is set.
    f.reader.DoAll = true;
    // On the second run "ro.bpl" is already read-only on disk, so it is skipped as srCreateError
    // while "rw.bpl" is replaced.
    EXPECT_EQ(f.reader.UnZip(), 1);
    EXPECT_EQ(f.skipped, std::vector<TSkipReason>{srCreateError});
    f.reader.DoAll = true;
    f.reader.ReplaceReadOnly = true;
    EXPECT_EQ(f.reader.UnZip(), 2);
}

// "a.bin" is skipped under Never, yet the total still ends at 100, so the bytes of skipped entries
// are counted as done.
TEST(Extract, SkippedEntriesLeaveTheTotalAt100) {
    Fixture f(
        ArchiveBuilder().Add("a.bin", Pattern(40000)).Add("b.bin", Pattern(40000)).Build().bytes);
    test::WriteFile(f.Out("a.bin"), "existing");
    f.reader.OverwriteMode = Never;
    std::vector<int32_t> total;
    f.reader.OnTotalPercentDone = [&](TObject*, int32_t p) { total.push_back(p); };
    EXPECT_EQ(f.reader.UnZip(), 1);
    ASSERT_FALSE(total.empty());
    EXPECT_EQ(total.back(), 100);
}

} // namespace
} // namespace bk
