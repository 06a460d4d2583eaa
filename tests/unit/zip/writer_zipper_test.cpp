// Creating archives: entry names, events and their order, duplicates, empty lists, results.
#include "zip/zipper.h"

#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "writer_test_support.h"
#include "ziplib/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bk {
namespace {

using test::NamesOf;
using test::ReadArchiveBytes;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteSource;

TEST(WriterZip, NewArchiveHoldsTheListedFilesByRelativeNameInListOrder) {
    ScratchFolder folder;
    WriteSource(folder, "src\\b.bpl", std::string(100000, 'b'));
    WriteSource(folder, "src\\a.bpl", "package a");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\b.bpl"), folder.SystemPath("src\\a.bpl")};
    std::vector<std::string> events;
    int completed = -1;
    // Called once before any file, with the file count and the total bytes to read: 100000 + 9 =
    // 100009.
    zipper.OnStartZipInfo = [&](TObject*, int32_t n, int64_t bytes, TEndCentral*, bool&) {
        events.push_back("info " + std::to_string(n) + " " + std::to_string(bytes));
    };
    zipper.OnStartZip = [&](TObject*, const std::string& name, TZipHeaderInfo&, bool&) {
        // Keeps only the part after the last backslash. With no backslash, npos + 1 wraps to 0 and
        // the whole name stays.
        events.push_back("start " + name.substr(name.find_last_of('\\') + 1));
    };
    zipper.OnEndZip = [&](TObject*, const std::string&, int64_t u, int64_t, int64_t) {
        // u is the entry's uncompressed size.
        events.push_back("end " + std::to_string(u));
    };
    int lastTotal = -1;
    zipper.OnTotalPercentDone = [&](TObject*, int32_t p) { lastTotal = p; };
    zipper.OnZipComplete = [&](TObject*, int32_t n) { completed = n; };

    EXPECT_EQ(zipper.Zip(), 2);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(lastTotal, 100);
    // Files go in list order, b before a, and each start is followed by its end.
    EXPECT_EQ(events, (std::vector<std::string>{"info 2 100009", "start b.bpl", "end 100000",
                                                "start a.bpl", "end 9"}));
    const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(NamesOf(entries), (std::vector<std::string>{"b.bpl", "a.bpl"}));
    EXPECT_EQ(entries[0].data, std::string(100000, 'b'));
    EXPECT_EQ(entries[0].method, 8);
    EXPECT_EQ(entries[0].time, test::kOldTime);
    EXPECT_EQ(entries[1].data, "package a");
    // The component now describes the new archive without reading it again.
    EXPECT_EQ(zipper.Count(), 2);
    EXPECT_EQ(zipper.EntryName(1), "a.bpl");
    // A successful run empties the list.
    EXPECT_TRUE(zipper.FilesList.empty());
}

TEST(WriterZip, EmptyListAndNoArchiveWritesTheEndRecordAlone) {
    ScratchFolder folder;
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    int total = -1;
    int completed = -1;
    zipper.OnTotalPercentDone = [&](TObject*, int32_t p) { total = p; };
    zipper.OnZipComplete = [&](TObject*, int32_t n) { completed = n; };
    EXPECT_EQ(zipper.Zip(), 0);
    EXPECT_EQ(ReadFile(folder.Path() / "Bpl.dat"),
              std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    EXPECT_EQ(total, 100);
    EXPECT_EQ(completed, 0);
}

TEST(WriterZip, BlankZipNameDoesNothingAndKeepsTheList) {
    TZipper zipper;
    // A name made only of spaces counts as blank.
    zipper.SetZipName("   ");
    zipper.FilesList = {"a.txt"};
    int completed = -1;
    zipper.OnZipComplete = [&](TObject*, int32_t n) { completed = n; };
    EXPECT_EQ(zipper.Zip(), 0);
    EXPECT_EQ(completed, 0);
    // Unlike a run that writes, this run leaves the list as it was.
    EXPECT_EQ(zipper.FilesList.size(), 1u);
}

TEST(WriterZip, SameFileTwiceIsStoredOnceAndTheSecondSkipped) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "package a");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    // Names that differ only in case give the same entry key, so the second is a duplicate.
    zipper.FilesList = {folder.SystemPath("src\\a.bpl"), folder.SystemPath("src\\A.BPL")};
    std::vector<TSkipReason> skips;
    zipper.OnSkippingFile = [&](TObject*, TSkipReason r, const std::string&, int32_t i, bool&) {
        // -1 because the duplicate has no entry in an existing archive.
        EXPECT_EQ(i, -1);
        skips.push_back(r);
    };
    // The second name only differs in case; on a case-sensitive file system it must exist too.
    WriteSource(folder, "src\\A.BPL", "package a");
    EXPECT_EQ(zipper.Zip(), 1);
    EXPECT_EQ(skips, std::vector<TSkipReason>{srNoOverwrite});
}

TEST(WriterZip, MissingFileIsReportedAndLeftOut) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "package a");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\gone.bpl"), folder.SystemPath("src\\a.bpl")};
    std::vector<std::string> missing;
    zipper.OnNoSuchFile = [&](TObject*, const std::string& name) { missing.push_back(name); };
    EXPECT_EQ(zipper.Zip(), 1);
    // Reported with the full path as listed, and the next file is still stored.
    EXPECT_EQ(missing, std::vector<std::string>{folder.SystemPath("src\\gone.bpl")});
}

TEST(WriterZip, SkipInStartZipLeavesTheFileOut) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "package a");
    WriteSource(folder, "src\\b.bpl", "package b");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\a.bpl"), folder.SystemPath("src\\b.bpl")};
    zipper.OnStartZip = [](TObject*, const std::string& name, TZipHeaderInfo&, bool& skip) {
        skip = name.find("a.bpl") != std::string::npos;
    };
    std::vector<TSkipReason> skips;
    zipper.OnSkippingFile = [&](TObject*, TSkipReason r, const std::string&, int32_t, bool&) {
        skips.push_back(r);
    };
    EXPECT_EQ(zipper.Zip(), 1);
    EXPECT_EQ(skips, std::vector<TSkipReason>{srSkippedInStartZip});
    EXPECT_EQ(NamesOf(ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"))),
              std::vector<std::string>{"b.bpl"});
}

TEST(WriterZip, StopInStartZipInfoCancelsWithoutWritingAnything) {
    ScratchFolder folder;
    WriteSource(folder, "src\\a.bpl", "package a");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    zipper.FilesList = {folder.SystemPath("src\\a.bpl")};
    zipper.OnStartZipInfo = [](TObject*, int32_t, int64_t, TEndCentral*, bool& stop) {
        // Stopping here ends the run with EUserCanceled before any archive file exists.
        stop = true;
    };
    bool completed = false;
    zipper.OnZipComplete = [&](TObject*, int32_t) { completed = true; };
    try {
        zipper.Zip();
        FAIL() << "no exception";
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message(), "User canceled Zip operation");
    }
    EXPECT_FALSE(completed);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Bpl.dat"));
    // The list is emptied even though nothing was written.
    EXPECT_TRUE(zipper.FilesList.empty());
}

// One row of the level table: the level set and the method and flags every entry must then carry.
struct TLevelCase {
    int level;
    uint16_t method;
    uint16_t flags;
};

TEST(WriterZip, LevelsChooseTheMethodAndTheOptionFlags) {
    // Levels 0 to 2 set flag 4, levels 3 to 7 set none, and levels 8 and 9 set flag 2. Level 0
    // stores and every other level deflates, yet level 0 still carries its flag.
    const TLevelCase cases[] = {{0, 0, 4}, {1, 8, 4}, {2, 8, 4}, {3, 8, 0},
                                {6, 8, 0}, {7, 8, 0}, {8, 8, 2}, {9, 8, 2}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        WriteSource(folder, "src\\a.bpl", std::string(5000, 'x'));
        WriteSource(folder, "src\\empty.bpl", "");
        TZipper zipper;
        test::SetUpAsBackup(zipper, folder, "Bpl.dat");
        zipper.PackLevel = c.level;
        zipper.FilesList = {folder.SystemPath("src\\a.bpl"), folder.SystemPath("src\\empty.bpl")};
        ASSERT_EQ(zipper.Zip(), 2);
        const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
        for (const auto& e : entries) {
            EXPECT_EQ(e.method, c.method) << "level " << c.level << " " << e.name;
            EXPECT_EQ(e.flags, c.flags) << "level " << c.level << " " << e.name;
        }
        EXPECT_EQ(entries[0].data, std::string(5000, 'x'));
        // An empty file deflates to 2 bytes of raw deflate, while stored it takes none.
        EXPECT_EQ(entries[1].rawData.size(), c.method == 8 ? 2u : 0u) << "level " << c.level;
    }
}

TEST(WriterZip, NoCompressListStoresMatchingNamesRegardlessOfCase) {
    ScratchFolder folder;
    WriteSource(folder, "src\\A.ZIP", std::string(5000, 'z'));
    WriteSource(folder, "src\\b.bpl", std::string(5000, 'b'));
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    // Masks match regardless of case, so *.zip takes A.ZIP.
    zipper.NoCompressList = {"*.zip", "src\\*.bpl"};
    zipper.FilesList = {folder.SystemPath("src\\A.ZIP"), folder.SystemPath("src\\b.bpl")};
    ASSERT_EQ(zipper.Zip(), 2);
    const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(entries[0].method, 0);
    EXPECT_EQ(entries[0].flags, 0) << "stored by the list at level 6 carries no option bits";
    EXPECT_EQ(entries[1].method, 8) << "a mask with a folder part never applies to a name";
}

TEST(WriterZip, FolderItemsBecomeFolderEntries) {
    ScratchFolder folder;
    WriteSource(folder, "src\\sub\\x.bpl", "x");
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    // A trailing backslash marks a folder item. It is stored as sub/ with method 0 and no data.
    zipper.FilesList = {folder.SystemPath("src\\sub\\"), folder.SystemPath("src\\sub\\x.bpl")};
    ASSERT_EQ(zipper.Zip(), 2);
    const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    EXPECT_EQ(NamesOf(entries), (std::vector<std::string>{"sub/", "sub/x.bpl"}));
    EXPECT_EQ(entries[0].method, 0);
    EXPECT_TRUE(entries[0].rawData.empty());
}

struct TNamingCase {
    const char* name;
    bool storePaths;
    bool relativePaths;
    bool storeVolumes;
    const char* path;
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const TNamingCase& c) {
    return os << c.name;
}

// The root is C:\D in every case, and expected is the stored folder part of the name, empty when
// there is none. c:\d\Sub matches the root regardless of case and leaves Sub\. Outside the root
// only the drive is dropped, and a UNC path loses its server and share.
constexpr TNamingCase kNamingCases[] = {
    {"no_paths", false, false, false, "C:\\D\\a.txt", ""},
    {"paths_without_drive", true, false, false, "C:\\D\\a.txt", "D\\"},
    {"paths_with_drive", true, false, true, "C:\\D\\a.txt", "C:\\D\\"},
    {"relative_to_root", true, true, false, "C:\\D\\a.txt", ""},
    {"relative_below_root", true, true, false, "c:\\d\\Sub\\a.txt", "Sub\\"},
    {"outside_root_loses_drive", true, true, false, "E:\\X\\a.txt", "X\\"},
    {"drive_root_file", true, false, false, "C:\\x.txt", ""},
    {"unc_share", true, false, false, "\\\\srv\\share\\D\\a.txt", "D\\"},
};

// Runs StoredFolderOf once for each row of kNamingCases.
class WriterNaming : public ::testing::TestWithParam<TNamingCase> {};

TEST_P(WriterNaming, StoredFolderFollowsThePathSettings) {
    const auto& c = GetParam();
    TZipper zipper;
    zipper.SetRootDir("C:\\D");
    zipper.SetStorePaths(c.storePaths);
    zipper.SetRelativePaths(c.relativePaths);
    zipper.SetStoreVolumes(c.storeVolumes);
    EXPECT_EQ(zipper.StoredFolderOf(c.path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Writer, WriterNaming, ::testing::ValuesIn(kNamingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriterSettings, SettersReachTheSettingsTheySpeakFor) {
    TZipper zipper;
    // Defaults: mask 0x39, level 6 and the update action.
    EXPECT_EQ(zipper.AttributeMask(), 0x39u);
    EXPECT_EQ(zipper.PackLevel, 6);
    EXPECT_EQ(zipper.ZipAction, zaUpdate);
    // Turning relative paths on also turns on stored paths and recursion.
    zipper.SetRelativePaths(true);
    EXPECT_TRUE(zipper.StorePaths());
    EXPECT_TRUE(zipper.Recurse);
    zipper.SetStoreVolumes(true);
    // Turning stored paths off also turns off volumes and relative paths.
    zipper.SetStorePaths(false);
    EXPECT_FALSE(zipper.StoreVolumes());
    EXPECT_FALSE(zipper.RelativePaths());
    zipper.SetIncludeHiddenFiles(true);
    zipper.SetIncludeReadOnlyFiles(false);
    // 0x39 becomes 0x3A: bit 0x02 is set by hidden files and bit 0x01 cleared by read-only files.
    EXPECT_EQ(zipper.AttributeMask(), 0x3Au);
}

TEST(WriterSettings, EntryKeyIsTheLowerCaseStoredName) {
    TZipper zipper;
    zipper.SetRelativePaths(true);
    zipper.SetRootDir("C:\\Delphi7\\Bin");
    // The root is matched regardless of case, and the rest is lower-cased with its backslashes
    // kept.
    EXPECT_EQ(zipper.EntryKeyOf("C:\\DELPHI7\\Bin\\Sub\\Pkg.BPL"), "sub\\pkg.bpl");
    EXPECT_EQ(zipper.EntryKeyOf("C:\\Delphi7\\Bin\\VCL70.BPL"), "vcl70.bpl");
}

} // namespace
} // namespace bk

namespace bk {
namespace {

// A character of the ANSI code page that the OEM code page cannot hold; empty where every one
// fits (POSIX, where both are UTF-8, and code pages shared by both).
std::string CharOutsideOemCodePage() {
    // Tries each high byte in order and returns the first one that qualifies.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string c(1, static_cast<char>(byte));
        // A lone lead byte of a double-byte code page is no character.
        if (Utf8ToAnsi(AnsiToUtf8(c)) == c && AnsiToUtf8(c) != "?" && !FitsOemCodePage(c)) {
            // Kept only if it survives ANSI to UTF-8 and back, does not become "?", and
            // FitsOemCodePage rejects it.
            return c;
        }
    }
    return {};
}

using test::ReadArchiveBytes;
using test::ReadFile;
using test::ScratchFolder;

// Writes the file's own name as its content, through TFileStream and without setting a date.
void CreateSource(const ScratchFolder& folder, const std::string& name) {
    TFileStream file(folder.SystemPath("src\\" + name), fmCreate);
    file.WriteBuffer(name.data(), static_cast<int32_t>(name.size()));
}

TEST(WriterNames, ANameTheOemCodePageCannotHoldIsStoredInUtf8) {
    ScratchFolder folder;
    ASSERT_TRUE(CreateDir(folder.SystemPath("src")));
    const std::string odd = CharOutsideOemCodePage();
    std::vector<std::string> names = {"Plain.bpl"};
    // Where no such character exists, the test still checks the plain name and then skips.
    if (!odd.empty()) {
        names.push_back("Pkg" + odd + ".bpl");
    }
    TZipper zipper;
    test::SetUpAsBackup(zipper, folder, "Bpl.dat");
    for (const std::string& name : names) {
        CreateSource(folder, name);
        zipper.FilesList.push_back(folder.SystemPath("src\\" + name));
    }
    // Both names are new, so each one counts.
    ASSERT_EQ(zipper.Zip(), static_cast<int32_t>(names.size()));

    const auto entries = ReadArchiveBytes(ReadFile(folder.Path() / "Bpl.dat"));
    ASSERT_EQ(entries.size(), names.size());
    // A name that fits is stored as ever: OEM bytes, no flag.
    EXPECT_EQ(entries[0].name, "Plain.bpl");
    EXPECT_EQ(entries[0].flags & kFlagUtf8Name, 0);
    if (odd.empty()) {
        GTEST_SKIP() << "the OEM code page holds every character of this ANSI code page";
    }
    // The odd name is stored in UTF-8 with the UTF-8 name flag set.
    EXPECT_EQ(entries[1].name, AnsiToUtf8(names[1]));
    EXPECT_NE(entries[1].flags & kFlagUtf8Name, 0);

    // Read back under its own name, extracted under it, and matched by a later update.
    TUnZipper reader;
    reader.SetZipName(folder.SystemPath("Bpl.dat"));
    reader.OpenArchive();
    ASSERT_EQ(reader.Count(), 2);
    // The reader gives the name back in ANSI.
    EXPECT_EQ(reader.EntryName(1), names[1]);
    reader.SetDestDir(folder.SystemPath("out"));
    reader.DoAll = true;
    reader.OverwriteMode = Always;
    // Both entries are extracted, the odd one under its ANSI name.
    EXPECT_EQ(reader.UnZip(), 2);
    EXPECT_TRUE(FileExists(folder.SystemPath("out\\" + names[1])));
    zipper.FilesList = {folder.SystemPath("src\\" + names[1])};
    zipper.Zip();
    // Still 2 entries: the update matched the UTF-8 entry by its ANSI name and replaced it rather
    // than appending a second one.
    EXPECT_EQ(zipper.Count(), 2);
}

} // namespace
} // namespace bk
