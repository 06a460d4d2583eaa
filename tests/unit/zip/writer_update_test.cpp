// Updating archives: entries carried over byte for byte, replaced in place, appended, kept.
#include "zip/zipper.h"

#include "fault_injection.h"
#include "reader_archive_builder.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::kNewTime;
using test::kOldTime;
using test::NamesOf;
using test::ReadArchiveBytes;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteSource;

// An archive of a.bpl and b.bpl written at kOldTime; then a.bpl changes (newer) and c.bpl
// appears, as between two backups.
struct TUpdateFixture {
    // Holds the source tree under src and the archive Bpl.dat beside it.
    ScratchFolder folder;
    // Archive bytes right after the first run, before any test updates it.
    std::string before;

    // Level 9 by default, so the first archive's entries carry level-9 option bits that carried
    // entries must keep. Afterwards a.bpl holds new bytes at kNewTime, later than its stored
    // kOldTime, c.bpl is new, and b.bpl is untouched.
    explicit TUpdateFixture(int level = 9) {
        WriteSource(folder, "src\\a.bpl", std::string(20000, 'a'));
        WriteSource(folder, "src\\b.bpl", std::string(30000, 'b'));
        TZipper first;
        test::SetUpAsBackup(first, folder, "Bpl.dat");
        first.PackLevel = level;
        first.FilesList = {Path("a.bpl"), Path("b.bpl")};
        EXPECT_EQ(first.Zip(), 2);
        before = ReadFile(folder.Path() / "Bpl.dat");
        WriteSource(folder, "src\\a.bpl", "a changed", kNewTime);
        WriteSource(folder, "src\\c.bpl", "c is new");
    }
    // System path of a file under src, the form FilesList takes.
    std::string Path(const std::string& name) const { return folder.SystemPath("src\\" + name); }
    std::vector<std::string> AllThree() const {
        return {Path("a.bpl"), Path("b.bpl"), Path("c.bpl")};
    }
    std::string Archive() const { return ReadFile(folder.Path() / "Bpl.dat"); }
};

TEST(WriterUpdate, NewerFileReplacedInPlaceSameKeptByteForByteNewAppended) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    zipper.PackLevel = 1; // what is carried over must not be recompressed at this level
    std::string events;
    // index is the entry's position in the old archive; an appended file raises no update event.
    zipper.OnUpdate = [&events](TObject*, TUpdateAction action, int32_t index) {
        events += (action == uaReplacing ? "R" : "K") + std::to_string(index) + " ";
    };
    zipper.FilesList = f.AllThree();
    // Counts the files written, a.bpl replaced and c.bpl appended; the kept b.bpl does not count.
    EXPECT_EQ(zipper.Zip(), 2);
    EXPECT_EQ(events, "R0 K1 ");
    const auto old = ReadArchiveBytes(f.before);
    const auto now = ReadArchiveBytes(f.Archive());
    EXPECT_EQ(NamesOf(now), (std::vector<std::string>{"a.bpl", "b.bpl", "c.bpl"}));
    EXPECT_EQ(now[0].data, "a changed");
    EXPECT_EQ(now[0].time, kNewTime);
    // Equal stored bytes and flags show b.bpl was copied: level 1 writes flag 4 where level 9 left
    // 2, as the level table of the creation tests shows.
    EXPECT_EQ(now[1].rawData, old[1].rawData);
    EXPECT_EQ(now[1].flags, old[1].flags) << "level 9's option bits stay with the old data";
    EXPECT_EQ(now[2].data, "c is new");
}

TEST(WriterUpdate, AnArchiveThatFailsItsCheckNeverTakesTheOldOnesPlace) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    fs::create_directories(f.folder.Path() / "tmp");
    // Temporary files go to a folder of their own, so the test can see that none is left behind.
    zipper.TempPath = f.folder.SystemPath("tmp");
    std::vector<std::string> checked;
    // The check receives the path of the finished new archive and reads it with a separate reader.
    // Returning false refuses it, which Zip reports by throwing.
    zipper.OnCheckArchive = [&checked](TObject*, const std::string& archiveFile) {
        TUnZipper reader;
        reader.SetZipName(archiveFile);
        reader.OpenArchive();
        for (int32_t i = 0; i < reader.Count(); ++i) {
            checked.push_back(reader.Entry(i).FullName());
        }
        return false;
    };
    zipper.FilesList = f.AllThree();
    EXPECT_THROW(zipper.Zip(), EZipperException);
    // The check saw the finished new archive, not the old one ...
    EXPECT_EQ(checked, (std::vector<std::string>{"a.bpl", "b.bpl", "c.bpl"}));
    // ... and the old one stays, with nothing of the attempt beside it.
    EXPECT_EQ(f.Archive(), f.before);
    // Empty: the refused temporary archive was removed, not just left unused.
    EXPECT_TRUE(fs::is_empty(f.folder.Path() / "tmp"));

    // A new archive that fails its check is not left behind either.
    TZipper fresh;
    // New.dat does not exist yet, so this run would create the archive rather than update one.
    test::SetUpAsBackup(fresh, f.folder, "New.dat");
    fresh.OnCheckArchive = [](TObject*, const std::string&) { return false; };
    fresh.FilesList = f.AllThree();
    EXPECT_THROW(fresh.Zip(), EZipperException);
    EXPECT_FALSE(fs::exists(f.folder.Path() / "New.dat"));

    // A check that passes lets the update through.
    TZipper passing;
    test::SetUpAsBackup(passing, f.folder, "Bpl.dat");
    passing.OnCheckArchive = [](TObject*, const std::string&) { return true; };
    passing.FilesList = f.AllThree();
    EXPECT_EQ(passing.Zip(), 2);
    EXPECT_EQ(NamesOf(ReadArchiveBytes(f.Archive())),
              (std::vector<std::string>{"a.bpl", "b.bpl", "c.bpl"}));
}

TEST(WriterUpdate, ReplaceModeReplacesEveryEntryThatHasAFile) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    // zaReplace rewrites b.bpl too, although it is unchanged, so all three count.
    zipper.ZipAction = zaReplace;
    // Level 0 stores. The old b.bpl was deflated at level 9, so method 0 proves it was written
    // anew rather than copied.
    zipper.PackLevel = 0;
    zipper.FilesList = f.AllThree();
    EXPECT_EQ(zipper.Zip(), 3);
    const auto now = ReadArchiveBytes(f.Archive());
    EXPECT_EQ(NamesOf(now), (std::vector<std::string>{"a.bpl", "b.bpl", "c.bpl"}));
    EXPECT_EQ(now[1].method, 0) << "written anew at level 0";
    EXPECT_EQ(now[1].data, std::string(30000, 'b'));
}

TEST(WriterUpdate, FreshenRefreshesOnlyWhatTheArchiveHolds) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    zipper.OpenArchive();
    // zaFreshen only refreshes names the archive already holds. a.bpl is newer and replaced, c.bpl
    // has no entry and is skipped, and b.bpl is unchanged and kept with no skip report.
    zipper.ZipAction = zaFreshen;
    std::vector<TSkipReason> skips;
    zipper.OnSkippingFile = [&](TObject*, TSkipReason r, const std::string&, int32_t, bool&) {
        skips.push_back(r);
    };
    zipper.FilesList = f.AllThree();
    EXPECT_EQ(zipper.Zip(), 1);
    EXPECT_EQ(skips, std::vector<TSkipReason>{srNoFileToFreshen});
    EXPECT_EQ(NamesOf(ReadArchiveBytes(f.Archive())), (std::vector<std::string>{"a.bpl", "b.bpl"}));
}

TEST(WriterUpdate, SecondRunWithoutChangesCarriesEverythingAndChangesNoByte) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    zipper.FilesList = f.AllThree();
    // Brings the archive up to date: a.bpl is replaced and c.bpl appended.
    ASSERT_EQ(zipper.Zip(), 2);
    const std::string after = f.Archive();

    TZipper again;
    test::SetUpAsBackup(again, f.folder, "Bpl.dat");
    std::string events;
    again.OnUpdate = [&events](TObject*, TUpdateAction action, int32_t index) {
        events += (action == uaReplacing ? "R" : "K") + std::to_string(index) + " ";
    };
    int total = -1;
    again.OnTotalPercentDone = [&](TObject*, int32_t p) { total = p; };
    again.FilesList = f.AllThree();
    // Nothing is newer, so no file counts. Each of the three entries is reported as kept by its
    // index, and progress still reaches 100.
    EXPECT_EQ(again.Zip(), 0);
    EXPECT_EQ(events, "K0 K1 K2 ");
    EXPECT_EQ(total, 100);
    EXPECT_TRUE(f.Archive() == after) << "the archive changed";
}

// Sums what fault::Calls counts for the five operations that create or change files. Callers read
// the sum after Zip; 0 means Zip touched no file.
int FileCallsSince(const fault::ScopedFaults&) {
    return fault::Calls(fault::Op::Create) + fault::Calls(fault::Op::Write) +
           fault::Calls(fault::Op::Commit) + fault::Calls(fault::Op::Rename) +
           fault::Calls(fault::Op::Remove);
}

// The same backup run again: nothing would change, so nothing is written, not even a
// temporary file; the entries are reported as kept and the files of the dispose list go.
TEST(WriterUpdate, AnUpdateThatChangesNothingWritesNothing) {
    TUpdateFixture f;
    {
        TZipper first;
        test::SetUpAsBackup(first, f.folder, "Bpl.dat");
        first.FilesList = f.AllThree();
        ASSERT_EQ(first.Zip(), 2);
    }
    const std::string after = f.Archive();
    const auto stamp = fs::last_write_time(f.folder.Path() / "Bpl.dat");
    fs::create_directories(f.folder.Path() / "tmp");
    // Runs once with the full list and once with no list, and both runs must leave the archive
    // alone.
    for (const bool empty : {false, true}) {
        TZipper again;
        test::SetUpAsBackup(again, f.folder, "Bpl.dat");
        again.TempPath = f.folder.SystemPath("tmp");
        std::string events;
        again.OnUpdate = [&events](TObject*, TUpdateAction action, int32_t index) {
            events += (action == uaReplacing ? "R" : "K") + std::to_string(index) + " ";
        };
        int total = -1;
        again.OnTotalPercentDone = [&](TObject*, int32_t p) { total = p; };
        if (!empty) {
            again.FilesList = f.AllThree();
        }
        fault::ScopedFaults faults;
        EXPECT_EQ(again.Zip(), 0);
        // Not a single create, write, commit, rename or remove, so not even a temporary file was
        // made.
        EXPECT_EQ(FileCallsSince(faults), 0) << "files were written";
        EXPECT_EQ(events, "K0 K1 K2 ");
        EXPECT_EQ(total, 100);
        // The component still describes the three entries it read.
        EXPECT_EQ(again.Count(), 3);
        EXPECT_TRUE(f.Archive() == after);
        // An unchanged modification time shows the file was not rewritten.
        EXPECT_EQ(fs::last_write_time(f.folder.Path() / "Bpl.dat"), stamp);
        EXPECT_TRUE(fs::is_empty(f.folder.Path() / "tmp"));
    }
    TZipper disposing;
    test::SetUpAsBackup(disposing, f.folder, "Bpl.dat");
    // Dispose deletes the listed source files. b.bpl is unchanged, so it goes although nothing is
    // written.
    disposing.Dispose = true;
    disposing.FilesList = {f.Path("b.bpl")};
    EXPECT_EQ(disposing.Zip(), 0);
    EXPECT_FALSE(fs::exists(f.folder.Path() / "src" / "b.bpl"));
    EXPECT_TRUE(f.Archive() == after);
}

// Whatever would change the archive still rewrites it.
TEST(WriterUpdate, AnEmptyFileIsWrittenOutAsAnArchiveEvenWithNothingToAdd) {
    // The writer takes an empty file as an archive with no entries, but it is no archive to a
    // reader that wants an end record: "nothing changed" must not leave it as it is.
    ScratchFolder folder;
    // A zero-byte file, which the writer reads as an archive with no entries.
    test::WriteFile(folder.Path() / "Bpl.dat", "");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    EXPECT_EQ(zipper.Zip(), 0);
    TUnZipper strict;
    // izAssumeNotAZip makes the reader refuse a file with no end record, so opening succeeds only
    // if Zip wrote one.
    strict.IncompleteZipMode = izAssumeNotAZip;
    strict.SetZipName(folder.SystemPath("Bpl.dat"));
    EXPECT_NO_THROW(strict.OpenArchive());
    EXPECT_EQ(strict.Count(), 0);
}

TEST(WriterUpdate, AnUpdateThatChangesSomethingIsWrittenOut) {
    struct Case {
        const char* what;
        std::function<void(TUpdateFixture&, TZipper&)> set;
    };
    const Case cases[] = {
        {"a newer file",
         [](TUpdateFixture& f, TZipper& z) {
             // One day later than kNewTime in the DOS day field, so it is newer than b.bpl's
             // stored kOldTime.
             WriteSource(f.folder, "src\\b.bpl", "b changed", kNewTime + (1u << 16));
             z.FilesList = f.AllThree();
         }},
        {"a new file",
         [](TUpdateFixture& f, TZipper& z) {
             WriteSource(f.folder, "src\\d.bpl", "d");
             z.FilesList = {f.Path("d.bpl")};
         }},
        {"replace mode",
         [](TUpdateFixture& f, TZipper& z) {
             z.ZipAction = zaReplace;
             z.FilesList = {f.Path("b.bpl")};
         }},
        {"a changed comment",
         [](TUpdateFixture&, TZipper& z) {
             // Only the comment differs; no file is listed.
             z.OpenArchive();
             z.SetArchiveComment("new comment");
         }},
        {"one name twice",
         [](TUpdateFixture& f, TZipper& z) {
             // b.bpl is unchanged, yet naming it twice still makes Zip write; the entry count
             // stays at 3.
             z.FilesList = {f.Path("b.bpl"), f.Path("b.bpl")};
         }},
    };
    for (const Case& c : cases) {
        TUpdateFixture f;
        {
            TZipper first;
            test::SetUpAsBackup(first, f.folder, "Bpl.dat");
            first.FilesList = f.AllThree();
            ASSERT_EQ(first.Zip(), 2);
        }
        TZipper zipper;
        test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
        c.set(f, zipper);
        fault::ScopedFaults faults;
        // The result is not checked here, only whether the archive was written and how many
        // entries it holds.
        zipper.Zip();
        EXPECT_GT(fault::Calls(fault::Op::Write), 0) << c.what;
        // The first run left 3 entries, and only the new d.bpl adds a fourth.
        EXPECT_EQ(ReadArchiveBytes(f.Archive()).size(),
                  c.what == std::string("a new file") ? 4u : 3u)
            << c.what;
    }
}

// Written under another name, the update only reads the old archive: what changed goes to the
// new file whole, nothing unchanged makes one, and a refused one is not left behind.
TEST(WriterUpdate, AnUpdateWrittenElsewhereNeverTouchesTheOldArchive) {
    struct Case {
        const char* what;
        bool changed;
        bool refused;
    };
    // changed is the fixture's archive with a.bpl newer and c.bpl new. unchanged is the same
    // archive after an update has caught up. refused is changed, but the check rejects the new
    // archive.
    for (const Case c : {Case{"changed", true, false}, Case{"unchanged", false, false},
                         Case{"refused", true, true}}) {
        TUpdateFixture f;
        // Brings Bpl.dat up to date so that the run below finds nothing to do.
        if (!c.changed) {
            TZipper first;
            test::SetUpAsBackup(first, f.folder, "Bpl.dat");
            first.FilesList = f.AllThree();
            ASSERT_EQ(first.Zip(), 2);
        }
        // What an update in place would make of the same archive, for comparison.
        fs::copy_file(f.folder.Path() / "Bpl.dat", f.folder.Path() / "InPlace.dat");
        TZipper inPlace;
        test::SetUpAsBackup(inPlace, f.folder, "InPlace.dat");
        inPlace.FilesList = f.AllThree();
        inPlace.Zip();
        const std::string expected = ReadFile(f.folder.Path() / "InPlace.dat");

        const std::string old = f.Archive();
        const auto stamp = fs::last_write_time(f.folder.Path() / "Bpl.dat");
        fs::create_directories(f.folder.Path() / "Staging");
        TZipper zipper;
        test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
        // The update goes to Staging under the same file name, and Bpl.dat is only read.
        zipper.NewZipName = f.folder.SystemPath("Staging\\Bpl.dat");
        zipper.OnCheckArchive = [&c](TObject*, const std::string&) { return !c.refused; };
        zipper.FilesList = f.AllThree();
        fault::ScopedFaults faults;
        if (c.refused) {
            EXPECT_THROW(zipper.Zip(), EZipperException);
        } else {
            EXPECT_EQ(zipper.Zip(), c.changed ? 2 : 0) << c.what;
        }
        // In every case the old archive keeps both its bytes and its modification time.
        EXPECT_TRUE(f.Archive() == old) << c.what;
        EXPECT_EQ(fs::last_write_time(f.folder.Path() / "Bpl.dat"), stamp) << c.what;
        const fs::path written = f.folder.Path() / "Staging" / "Bpl.dat";
        EXPECT_EQ(fs::exists(written), c.changed && !c.refused) << c.what;
        if (c.changed && !c.refused) {
            EXPECT_TRUE(ReadFile(written) == expected) << c.what;
            // After success the component names the new file as its archive.
            EXPECT_EQ(zipper.ZipName(), zipper.NewZipName);
            EXPECT_GT(fault::Calls(fault::Op::Commit), 0) << "not put on the disk";
        }
        if (!c.changed) {
            EXPECT_EQ(FileCallsSince(faults), 0) << "files were written";
            // With nothing changed, no new file is made and the component keeps naming the old
            // archive.
            EXPECT_EQ(zipper.ZipName(), f.folder.SystemPath("Bpl.dat"));
        }
    }

    // Without an old archive the new one is written under the other name alone.
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "a");
    TZipper first;
    test::SetUpAsBackup(first, folder, "Bpl.dat");
    first.NewZipName = folder.SystemPath("New.dat");
    first.FilesList = {folder.SystemPath("src\\a.bpl")};
    // With no old archive, a.bpl is simply added and only New.dat is written.
    EXPECT_EQ(first.Zip(), 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(NamesOf(ReadArchiveBytes(ReadFile(folder.Path() / "New.dat"))),
              (std::vector<std::string>{"a.bpl"}));
}

TEST(WriterUpdate, EntriesOfDeletedFilesAndAnEmptyListKeepEverythingAndTheComment) {
    TUpdateFixture f;
    {
        // Puts a comment on the fixture's archive. With no list, Zip adds nothing and returns 0.
        TZipper commenter;
        commenter.SetZipName(f.folder.SystemPath("Bpl.dat"));
        commenter.OpenArchive();
        commenter.SetArchiveComment("Delphi 7 packages");
        ASSERT_EQ(commenter.Zip(), 0);
    }
    // b.bpl disappears from the source, but its entry must survive the update.
    fs::remove(f.folder.Path() / "src" / "b.bpl");
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    zipper.FilesList = {f.Path("a.bpl")};
    // Only a.bpl, which is newer, is written. c.bpl is not listed, so it is not added.
    EXPECT_EQ(zipper.Zip(), 1);
    const auto now = ReadArchiveBytes(f.Archive());
    EXPECT_EQ(NamesOf(now), (std::vector<std::string>{"a.bpl", "b.bpl"}));
    EXPECT_EQ(now[1].data, std::string(30000, 'b'));
    const std::string bytes = f.Archive();
    // The 17-byte comment ends the file after the end record, which shows it was carried over.
    EXPECT_EQ(bytes.substr(bytes.size() - 17), "Delphi 7 packages");
}

TEST(WriterUpdate, FileMatchedForReplacementButSkippedKeepsItsOldEntry) {
    TUpdateFixture f;
    TZipper zipper;
    test::SetUpAsBackup(zipper, f.folder, "Bpl.dat");
    // Skips a.bpl after it was matched as newer.
    zipper.OnStartZip = [](TObject*, const std::string& name, TZipHeaderInfo&, bool& skip) {
        skip = name.find("a.bpl") != std::string::npos;
    };
    std::string events;
    zipper.OnUpdate = [&events](TObject*, TUpdateAction action, int32_t index) {
        events += (action == uaReplacing ? "R" : "K") + std::to_string(index) + " ";
    };
    zipper.FilesList = f.AllThree();
    EXPECT_EQ(zipper.Zip(), 1);
    // a.bpl is announced as replacing entry 0, then, once skipped, reported as kept at the same
    // index; only c.bpl counts.
    EXPECT_EQ(events, "R0 K0 K1 ");
    const auto now = ReadArchiveBytes(f.Archive());
    EXPECT_EQ(NamesOf(now), (std::vector<std::string>{"a.bpl", "b.bpl", "c.bpl"}));
    EXPECT_EQ(now[0].data, std::string(20000, 'a'));
}

TEST(WriterUpdate, FileThatIsNotAnArchiveIsLeftAsItWas) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "package a");
    const std::string notAZip = "this is not an archive at all, just some text";
    test::WriteFile(folder.Path() / "Bpl.dat", notAZip);
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\a.bpl")};
    // The file is not an archive, so Zip throws and does not overwrite it.
    EXPECT_THROW(zipper.Zip(), EZipperException);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"), notAZip);
}

// An archive whose one entry used a data descriptor, as streaming writers make them, and
// whose central header carries an extra block of another tool (a Unix time stamp).
const std::string kTimeBlock("UT\x05\x00\x01\x12\x34\x56\x78", 9);

// Builds by hand a one-entry archive whose data follows a local header with zeroed fields, then a
// data descriptor, then a central header with kTimeBlock as its extra field, then the end record.
std::string ArchiveWithDataDescriptor() {
    // Little-endian writers that mirror U16 and U32.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(uint16_t(v & 0xFFFF)) + u16(uint16_t(v >> 16)); };
    const std::string data = "stored bytes";
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Local header with flag bit 8 set and the CRC and both sizes at zero. The real values follow
    // the 12 data bytes in a descriptor with its own signature.
    std::string zip = u32(0x04034B50) + u16(20) + u16(8) + u16(0) + u32(kOldTime) + u32(0) +
                      u32(0) + u32(0) + u16(5) + u16(0) + "d.bpl" + data + u32(0x08074B50) +
                      u32(crc) + u32(12) + u32(12);
    const uint32_t central = static_cast<uint32_t>(zip.size());
    // Central header with the true CRC and sizes, extra length 9 for kTimeBlock, and local offset
    // 0.
    zip += u32(0x02014B50) + u16(20) + u16(20) + u16(8) + u16(0) + u32(kOldTime) + u32(crc) +
           u32(12) + u32(12) + u16(5) + u16(9) + u16(0) + u16(0) + u16(0) + u32(0x20) + u32(0) +
           "d.bpl" + kTimeBlock;
    const uint32_t size = static_cast<uint32_t>(zip.size()) - central;
    // End record: one entry on this disk and one in all, the directory size and offset, and no
    // comment.
    zip += u32(0x06054B50) + u16(0) + u16(0) + u16(1) + u16(1) + u32(size) + u32(central) + u16(0);
    return zip;
}

TEST(WriterUpdate, CarriedEntryLosesItsDataDescriptorAndKeepsOtherToolsExtraBlocks) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "Bpl.dat", ArchiveWithDataDescriptor());
    WriteSource(folder, "src\\new.bpl", "new");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    EXPECT_EQ(zipper.Zip(), 0);
    // The same component again: what it knows of the entry must describe the new file.
    zipper.FilesList = {folder.SystemPath("src\\new.bpl")};
    EXPECT_EQ(zipper.Zip(), 1);
    const std::string bytes = ReadFile(folder.Path() / "Bpl.dat");
    // ReadArchiveBytes also checks the local CRC and size against the central ones, which the
    // original left at zero.
    const auto now = ReadArchiveBytes(bytes);
    ASSERT_EQ(now.size(), 2u);
    // Bit 8 is cleared, so the carried entry's local header now holds its CRC and sizes.
    EXPECT_EQ(now[0].flags & 8, 0);
    EXPECT_EQ(now[0].data, "stored bytes");
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    // The extra length is still 9, and the block sits right after the 5-byte name in the central
    // header.
    EXPECT_EQ(test::U16(bytes, central + 30), 9);
    EXPECT_EQ(bytes.substr(central + 46 + 5, 9), kTimeBlock);
}

TEST(WriterUpdate, MoreThan65535EntriesAreCountedInTheZip64EndRecords) {
    // A package folder of 65,540 files, saved by a tool whose end record wrapped the count
    // (65,540 counted as 4), gets one file more: every entry is carried over, and the counts
    // that no longer fit 16 bits go into the Zip64 end record, escaped in the classic one.
    constexpr uint32_t kCarried = 65540;
    test::ArchiveBuilder builder;
    for (uint32_t i = 0; i < kCarried; ++i) {
        // Empty entries keep the archive small, since only the count matters.
        builder.Add(std::to_string(i) + ".bpl", "", 0);
    }
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "Bpl.dat", builder.Build().bytes);
    WriteSource(folder, "src\\new.bpl", "new");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\new.bpl")};
    // One new entry on top of the 65,540 carried makes 65,541, which does not fit in 16 bits.
    EXPECT_EQ(zipper.Zip(), 1);

    const std::string bytes = ReadFile(folder.Path() / "Bpl.dat");
    // The classic end record is 22 bytes with no comment, the Zip64 locator 20 and the Zip64 end
    // record 56; each is found by stepping back from the end.
    ASSERT_GT(bytes.size(), size_t{22 + 20 + 56});
    const size_t end = bytes.size() - 22;
    const size_t locator = end - 20;
    const size_t zip64 = locator - 56;
    EXPECT_EQ(test::U32(bytes, end), 0x06054B50u);
    EXPECT_EQ(test::U16(bytes, end + 8), 0xFFFF);  // entries on this disk
    EXPECT_EQ(test::U16(bytes, end + 10), 0xFFFF); // entries in all
    EXPECT_EQ(test::U32(bytes, locator), 0x07064B50u);
    // The locator points back to the Zip64 end record.
    EXPECT_EQ(test::U32(bytes, locator + 8), zip64);
    EXPECT_EQ(test::U32(bytes, zip64), 0x06064B50u);
    // The counts are 64-bit here: 65,541 in the low half and 0 in the high half.
    EXPECT_EQ(test::U32(bytes, zip64 + 24), kCarried + 1); // entries on this disk, low half
    EXPECT_EQ(test::U32(bytes, zip64 + 28), 0u);
    EXPECT_EQ(test::U32(bytes, zip64 + 32), kCarried + 1); // entries in all, low half
    EXPECT_EQ(test::U32(bytes, zip64 + 36), 0u);
    const uint32_t centralSize = test::U32(bytes, zip64 + 40);
    // The directory offset plus its size equals the start of the Zip64 record, so the directory
    // sits right before it.
    EXPECT_EQ(test::U32(bytes, zip64 + 48) + centralSize, zip64);

    TUnZipper reader;
    reader.SetZipName(folder.SystemPath("Bpl.dat"));
    reader.OpenArchive();
    ASSERT_EQ(reader.Count(), static_cast<int32_t>(kCarried + 1));
    // The reader found a consistent archive and needed no repair.
    EXPECT_FALSE(reader.Repaired);
    EXPECT_EQ(reader.Entry(static_cast<int32_t>(kCarried)).FullName(), "new.bpl");
}

} // namespace
} // namespace bk
