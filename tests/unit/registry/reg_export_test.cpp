// Registry export to REGEDIT4 files: the layout, missing keys and files, and a round trip.
#include "platform/file_system.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "registry/reg_export.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace bk {
namespace {

namespace fs = std::filesystem;

// Every test here works below this key: test::ScratchRegistryKey takes it as its argument, and the
// expected REGEDIT4 lines spell it under HKEY_CURRENT_USER.
const std::string kBase = "Software\\Bokarin Test";

// Builds the path from test::SourcePath(), so the hand-written reference files are read from the
// source tree's tests/unit/registry/testdata folder.
fs::path TestData(const std::string& name) {
    return test::SourcePath() / "tests" / "unit" / "registry" / "testdata" / name;
}

// Exports keyPath under HKEY_CURRENT_USER into out.reg and returns the file's bytes. The exporter
// gets folder.SystemPath and the bytes are read back through folder.Path(), two spellings of the
// same file. A second call with the same folder writes out.reg again, and
// LayoutOfKeysValuesAndSubkeys relies on that. With replaceWhole set, the file also carries the
// key's deletion line "[-...]".
std::string Export(const std::string& keyPath, const test::ScratchFolder& folder,
                   bool replaceWhole = false) {
    const std::string file = folder.SystemPath("out.reg");
    ExportRegKey(HKEY_CURRENT_USER_KEY, keyPath, file, replaceWhole);
    return test::ReadFile(folder.Path() / "out.reg");
}

// Every key below path with every value, keyed by path relative to it and value name.
using Snapshot = std::map<std::string, std::map<std::string, std::pair<uint32_t, std::string>>>;

// Walks the tree depth first. relative is "" for the root itself. Each key is opened without
// creating it, and gets its own entry even when it holds no values, so empty keys such as "Sub 2"
// count in before.size().
void TakeSnapshot(const std::string& root, const std::string& relative, Snapshot& snapshot) {
    TRegistry registry;
    // For example, root "Software\Bokarin Test\Round Trip" with relative "Sub\Sub Sub" opens that
    // nested key; with relative "" it opens the root alone.
    ASSERT_TRUE(registry.OpenKey(relative.empty() ? root : root + "\\" + relative, false));
    auto& values = snapshot[relative];
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        RegValue value;
        ASSERT_TRUE(registry.ReadRawValue(name, value));
        // Keeps both the type and the raw bytes, so the round trip is checked on each of them.
        values[name] = {value.type, value.data};
    }
    registry.GetKeyNames(names);
    for (const std::string& name : names) {
        // A child's path builds on its parent's: "Sub", then "Sub\Sub Sub".
        TakeSnapshot(root, relative.empty() ? name : relative + "\\" + name, snapshot);
    }
}

TEST(RegExport, KnownPackagesMatchesTheHandWrittenFile) {
    const std::string key = kBase + "\\Delphi\\7.0\\Known Packages";
    test::ScratchRegistryKey scratch(kBase);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    // Written in name order: Wine enumerates values sorted, Windows in the order written.
    registry.WriteString("$(DELPHI)\\Bin\\dclie70.bpl", "Internet Explorer Components");
    // The backslashes in the name and the quotes in the data must come out escaped exactly as the
    // reference file has them.
    registry.WriteString("C:\\Program Files\\Borland\\Delphi7\\Bin\\dclact70.bpl",
                         "Borland \"ActionBar\" Components");

    test::ScratchFolder folder;
    // Because replaceWhole is set, the reference file must also hold the key's deletion line.
    EXPECT_EQ(Export(key, folder, true), test::ReadFile(TestData("known_packages.reg")));
}

TEST(RegExport, LayoutOfKeysValuesAndSubkeys) {
    test::ScratchRegistryKey scratch(kBase);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kBase + "\\Library", true));
    // The value named "" is the default value, which REGEDIT4 writes as @=.
    registry.WriteString("", "default");
    // 255 becomes dword:000000FF: eight upper-case hex digits.
    registry.WriteInteger("Number", 255);
    // -1 is written as its 32 bits, FFFFFFFF.
    registry.WriteInteger("Other", -1);
    // The leading backslash names the path from the root, not below the key opened just before;
    // the expected header Library\A\Deep shows this.
    ASSERT_TRUE(registry.OpenKey("\\" + kBase + "\\Library\\A\\Deep", true));
    registry.WriteString("Search Path", "$(DELPHI)\\Lib");
    // B gets no values, so it shows as a bare header. A also has no values and shows only because
    // its subkey Deep exists.
    ASSERT_TRUE(registry.OpenKey("\\" + kBase + "\\Library\\B", true));

    test::ScratchFolder folder;
    const std::string head = "[HKEY_CURRENT_USER\\" + kBase + "\\Library";
    // CRLF ends every line, a blank line separates blocks, there is no blank line after the last
    // block, and subkeys follow their parent depth first: Library, A, A\Deep, B. The backslash in
    // the data is doubled.
    const std::string expected = "REGEDIT4\r\n\r\n" + head + "]\r\n" +
                                 "@=\"default\"\r\n\"Number\"=dword:000000FF\r\n"
                                 "\"Other\"=dword:FFFFFFFF\r\n\r\n" +
                                 head + "\\A]\r\n\r\n" + head +
                                 "\\A\\Deep]\r\n\"Search Path\"=\"$(DELPHI)\\\\Lib\"\r\n\r\n" +
                                 head + "\\B]\r\n";
    // One trailing backslash is dropped; the key path keeps the letter case it was given in.
    EXPECT_EQ(Export(kBase + "\\Library\\", folder), expected);

    // The path is given in other letter case and ends in two backslashes. Only one is dropped, so
    // the header ends in "\]" and keeps the upper-case spelling.
    const std::string upper = "[HKEY_CURRENT_USER\\SOFTWARE\\Bokarin Test\\LIBRARY\\B";
    EXPECT_EQ(Export("SOFTWARE\\Bokarin Test\\LIBRARY\\B\\\\", folder),
              "REGEDIT4\r\n\r\n" + upper + "\\]\r\n");
}

TEST(RegExport, AMissingKeyGivesItsHeaderLinesOnly) {
    test::ScratchRegistryKey scratch(kBase);
    test::ScratchFolder folder;
    const std::string key = kBase + "\\Missing\\Known Packages";
    const std::string head = "[HKEY_CURRENT_USER\\" + key + "]\r\n";
    // Without replaceWhole, the missing key gives only the header and its own section line.
    EXPECT_EQ(Export(key, folder), "REGEDIT4\r\n\r\n" + head);
    // With replaceWhole, the deletion line comes before the key's section line.
    EXPECT_EQ(Export(key, folder, true),
              "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\" + key + "]\r\n" + head);
}

// Whether a key is replaced whole on import is the caller's to say, whatever the key's name: the
// deletion line then opens the key's block, and takes its subkeys away with it.
TEST(RegExport, TheDeletionLineOpensTheKeyWhenTheCallerReplacesItWhole) {
    test::ScratchRegistryKey scratch(kBase);
    test::ScratchFolder folder;
    // The deletion line does not depend on which name the key has.
    for (const std::string name : {"Known Packages", "Experts", "Any Key"}) {
        const std::string key = kBase + "\\" + name;
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key + "\\Sub", true));
        registry.WriteString("BDSCOMMONDIR", "C:\\Users\\Public");
        // The key holds only a subkey, so its block is a bare header, then a blank line, then the
        // Sub block with its escaped value.
        const std::string blocks = "[HKEY_CURRENT_USER\\" + key + "]\r\n\r\n[HKEY_CURRENT_USER\\" +
                                   key + "\\Sub]\r\n\"BDSCOMMONDIR\"=\"C:\\\\Users\\\\Public\"\r\n";
        EXPECT_EQ(Export(key, folder), "REGEDIT4\r\n\r\n" + blocks) << name;
        EXPECT_EQ(Export(key, folder, true),
                  "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\" + key + "]\r\n" + blocks)
            << name;
    }
}

TEST(RegExport, AKeyThatCannotBeReadFailsTheExportAndKeepsTheOldFile) {
    // Written as an empty key, the package list would come back empty on restore.
    for (const std::string& denied : {kBase + "\\Known Packages", kBase + "\\Library\\Sub"}) {
        test::ScratchRegistryKey scratch(kBase);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kBase + "\\Known Packages", true));
        registry.WriteString("C:\\D7\\Bin\\dclact70.bpl", "ActionBar");
        ASSERT_TRUE(registry.OpenKey("\\" + kBase + "\\Library\\Sub", true));
        registry.CloseKey();
        // GTEST_SKIP leaves the whole test, so when the first case skips, the second case does not
        // run either.
        if (!registry.DenyReading(denied)) {
            GTEST_SKIP() << "this registry leaves the user's rights alone";
        }
        EXPECT_TRUE(registry.KeyUnreadable(denied));
        // A key that does not exist does not count as unreadable.
        EXPECT_FALSE(registry.KeyUnreadable(kBase + "\\Missing"));

        test::ScratchFolder folder;
        // Known content, to show that a failed export leaves the old file alone.
        test::WriteFile(folder.Path() / "out.reg", "previous backup");
        // Takes the child of kBase that holds denied. For "...\Known Packages", find gives npos,
        // so top is the key itself. For "...\Library\Sub", top is "...\Library", and the export
        // reaches the unreadable key as a subkey.
        const std::string top = denied.substr(0, denied.find('\\', kBase.size() + 1));
        EXPECT_THROW(ExportRegKey(HKEY_CURRENT_USER_KEY, top, folder.SystemPath("out.reg")),
                     ERegistryException)
            << denied;
        EXPECT_EQ(test::ReadFile(folder.Path() / "out.reg"), "previous backup");
    }
}

TEST(RegExport, AFileThatCannotBeCreatedIsSkippedAndAnOldOneKept) {
    test::ScratchRegistryKey scratch(kBase);
    test::ScratchFolder folder;
    // The target's folder does not exist. The export returns quietly and does not create the
    // folder.
    EXPECT_NO_THROW(
        ExportRegKey(HKEY_CURRENT_USER_KEY, kBase, folder.SystemPath("no such folder\\x.reg")));
    EXPECT_FALSE(fs::exists(folder.Path() / "no such folder"));

    test::WriteFile(folder.Path() / "old.reg", "previous backup");
    // A read-only target is also left untouched and raises no exception.
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("old.reg"), faReadOnly));
    EXPECT_NO_THROW(ExportRegKey(HKEY_CURRENT_USER_KEY, kBase, folder.SystemPath("old.reg")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "old.reg"), "previous backup");
    // old.reg must be the folder's only entry afterwards, so no other file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// Export a tree with every kind of value, delete it, import the file with the registry
// editor, and find every value back with its type and bytes.
TEST(RegExport, RoundTripThroughTheRegistryEditor) {
    const std::string root = kBase + "\\Round Trip";
    test::ScratchRegistryKey scratch(kBase);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(root, true));
    std::string bytes27;
    // 27 bytes counting down from 0xF0 to 0xD6, all above 0x7F.
    for (int i = 0; i < 27; ++i) {
        bytes27 += static_cast<char>(0xF0 - i);
    }
    registry.WriteString("", "the default");
    registry.WriteString("plain", "C:\\Program Files\\Borland\\Delphi7\\Bin\\dclact70.bpl");
    registry.WriteString("quote \" and \\ in a name", "say \"hi\" to C:\\ and \\\\server\\");
    // Mixes CRLF, LF alone and CR alone in one text.
    registry.WriteString("line breaks", "first\r\nsecond\nthird\r");
    registry.WriteString("high bytes", "caf\xE9");
    registry.WriteString("empty", "");
    registry.WriteExpandString("expand with break", "%PATH%\r\nmore");
    // A REG_SZ whose 6 raw bytes hold a zero in the middle as well as at the end.
    registry.WriteRawValue("embedded zero", {kRegSz, std::string("ab\0cd\0", 6)});
    registry.WriteInteger("dword", 255);
    registry.WriteInteger("negative", -1);
    // A REG_DWORD only 2 bytes long must come back at that length.
    registry.WriteRawValue("short dword", {kRegDword, std::string("\x01\x02", 2)});
    registry.WriteBinaryData("binary 0", "", 0);
    // The first 26 bytes of bytes27, and then all 27 of them.
    registry.WriteBinaryData("binary 26", bytes27.data(), 26);
    registry.WriteBinaryData("binary 27", bytes27.data(), 27);
    // Two strings, the second holding quotes, ending in a double zero: 14 bytes.
    registry.WriteRawValue("multi", {kRegMultiSz, std::string("one\0two \"2\"\0\0", 14)});
    registry.WriteRawValue("qword",
                           {kRegQword, std::string("\x01\x02\x03\x04\x05\x06\x07\x80", 8)});
    registry.WriteRawValue("none", {kRegNone, std::string("\x00\x7F", 2)});
    registry.WriteRawValue("none empty", {kRegNone, ""});
    registry.WriteRawValue("big endian", {kRegDwordBigEndian, std::string("\x00\x00\x01\x00", 4)});
    ASSERT_TRUE(registry.OpenKey("\\" + root + "\\Sub\\Sub Sub", true));
    registry.WriteString("deep", "value");
    ASSERT_TRUE(registry.OpenKey("\\" + root + "\\Sub 2", true));
    registry.CloseKey();

    Snapshot before;
    TakeSnapshot(root, "", before);
    // Four keys: the root, Sub, Sub\Sub Sub, and the empty Sub 2.
    ASSERT_EQ(before.size(), 4u);
    // 19 root values: the default value plus the 18 named ones written above.
    ASSERT_EQ(before[""].size(), 19u);

    test::ScratchFolder folder;
    const std::string file = folder.SystemPath("round trip.reg");
    ExportRegKey(HKEY_CURRENT_USER_KEY, root, file);
    // Deletes the tree, so the import alone must recreate every key and value.
    ASSERT_TRUE(registry.DeleteKey(root));
    ASSERT_FALSE(registry.KeyExists(root));

    ASSERT_EQ(ImportRegFile(file, 120000).status, RunStatus::Done);

    Snapshot after;
    TakeSnapshot(root, "", after);
    // Each value from before must exist after the import with the same type and bytes, and each
    // key must hold as many values as before.
    for (const auto& [path, values] : before) {
        for (const auto& [name, value] : values) {
            SCOPED_TRACE("key \"" + path + "\", value \"" + name + "\"");
            ASSERT_EQ(after[path].count(name), 1u);
            EXPECT_EQ(after[path][name], value);
        }
        EXPECT_EQ(after[path].size(), values.size()) << path;
    }
    EXPECT_EQ(after.size(), before.size());
}

} // namespace
} // namespace bk
