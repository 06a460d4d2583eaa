// The registry editor's import of hand-written REGEDIT4 text: on Windows and Wine the real
// regedit, on POSIX the in-process importer, so one test holds both to the same reading.
#include "platform/process.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

const std::string kEditorBase = "Software\\Bokarin Test Editor";

// Writes the text as in.reg and imports it with a wait of 120000 ms.
RunResult Import(const test::ScratchFolder& folder, const std::string& text) {
    test::WriteFile(folder.Path() / "in.reg", text);
    return ImportRegFile(folder.SystemPath("in.reg"), 120000);
}

TEST(RegistryEditor, ImportsKeysValuesDeletionsAndContinuedLines) {
    test::ScratchRegistryKey scratch(kEditorBase);
    TRegistry registry;
    // Gone gets a child key, so the deletion section must remove a key that has subkeys; Kept gets
    // one value to delete and one to keep.
    ASSERT_TRUE(registry.OpenKey(kEditorBase + "\\Gone\\Child", true));
    registry.WriteString("old", "x");
    // The leading backslash is needed because a key is already open; without it the path would be
    // taken below Gone\Child.
    ASSERT_TRUE(registry.OpenKey("\\" + kEditorBase + "\\Kept", true));
    registry.WriteString("drop me", "x");
    registry.WriteString("keep me", "y");
    registry.CloseKey();

    test::ScratchFolder folder;
    const std::string head = "[HKEY_CURRENT_USER\\" + kEditorBase;
    // head.substr(1) drops the "[" so that "[-" plus the rest forms a deletion header; Gone is
    // first written and then deleted in the same file, and Kept exercises a value deletion, a hex
    // line continued over a backslash with leading spaces, a typed hex value, a lower-case dword
    // and an escaped default value.
    const RunResult result = Import(folder, "REGEDIT4\r\n\r\n"
                                            "; a comment line\r\n" +
                                                head + "\\Gone]\r\n\"new\"=\"v\"\r\n\r\n[-" +
                                                head.substr(1) + "\\Gone]\r\n" + head +
                                                "\\Kept]\r\n"
                                                "\"drop me\"=-\r\n"
                                                "\"bin\"=hex:0a,0B,\\\r\n"
                                                "  ff\r\n"
                                                "\"typed\"=hex(7):61,00,00\r\n"
                                                "\"num\"=dword:0000ffff\r\n"
                                                "@=\"a \\\"quoted\\\" \\\\ text\"\r\n");
    // The exit code is added to the failure message to tell an editor error from a wrong reading.
    ASSERT_EQ(result.status, RunStatus::Done) << "exit code " << result.exitCode;

    EXPECT_FALSE(registry.KeyExists(kEditorBase + "\\Gone"));
    ASSERT_TRUE(registry.OpenKey(kEditorBase + "\\Kept", false));
    EXPECT_FALSE(registry.ValueExists("drop me"));
    EXPECT_EQ(registry.ReadString("keep me"), "y");
    RegValue value;
    ASSERT_TRUE(registry.ReadRawValue("bin", value));
    EXPECT_EQ(value.type, kRegBinary);
    // Mixed-case hex digits and the continued line join into three bytes.
    EXPECT_EQ(value.data, "\x0a\x0b\xff");
    ASSERT_TRUE(registry.ReadRawValue("typed", value));
    EXPECT_EQ(value.type, kRegMultiSz);
    // hex(7) gives type 7, which matches kRegMultiSz, with the bytes stored as written.
    EXPECT_EQ(value.data, std::string("a\0\0", 3));
    EXPECT_EQ(registry.ReadInteger("num"), 0xFFFF);
    EXPECT_EQ(registry.ReadString(""), "a \"quoted\" \\ text");
}

// Exit codes differ between the importers, so only a finished run is required; the proof is that
// the key was not created.
TEST(RegistryEditor, TextThatIsNotRegedit4ChangesNothing) {
    test::ScratchRegistryKey scratch(kEditorBase);
    test::ScratchFolder folder;
    const RunResult result = Import(folder, "REGEDIT5\r\n\r\n[HKEY_CURRENT_USER\\" + kEditorBase +
                                                "\\New]\r\n\"a\"=\"b\"\r\n");
    // The registry editor ends with 0 here too (Windows and Wine); the POSIX import says 1.
    EXPECT_NE(result.status, RunStatus::NotStarted);
    EXPECT_NE(result.status, RunStatus::TimedOut);
    TRegistry registry;
    EXPECT_FALSE(registry.KeyExists(kEditorBase + "\\New"));
}

// Covers a path containing a quote, a file that does not exist, and the scratch folder's path
// without a file name.
TEST(RegistryEditor, APathWithAQuoteOrNoFileStartsNothing) {
    test::ScratchRegistryKey scratch(kEditorBase);
    test::ScratchFolder folder;
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + kEditorBase + "\\New]\r\n";
    test::WriteFile(folder.Path() / "in.reg", text);
    // The quote would end the quoting early: the rest would reach the editor as switches.
    for (const std::string& path : {folder.SystemPath("in.reg\" /x \"in.reg"),
                                    folder.SystemPath("missing.reg"), folder.SystemPath()}) {
        // Each path is refused before any process starts, so no process handle is left.
        const RunResult result = ImportRegFile(path, 120000);
        EXPECT_EQ(result.status, RunStatus::NotStarted) << path;
        EXPECT_FALSE(result.process.Started());
    }
    TRegistry registry;
    // None of the attempts imported the file's key.
    EXPECT_FALSE(registry.KeyExists(kEditorBase + "\\New"));
}

} // namespace
} // namespace bk
