// Registry data kept exactly: every value type, and names and texts the ANSI code page cannot
// hold, through export, file and import. Natively on the in-memory registry, under Wine on the
// real one with the real registry editor.
#include "platform/code_page.h"
#include "platform/reg_file_text.h"
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "platform/utf16_text.h"
#include "registry/reg_export.h"
#include "registry/reg_file_check.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace bk {
namespace {

const std::string kFormsBase = "Software\\Bokarin Test Forms";

// Every value of the tree below path, read in the Unicode encoding: by key path relative to it,
// then by value name.
using ValueTree = std::map<std::string, std::map<std::string, RegValue>>;

void ReadValueTree(const std::string& path, const std::string& relative, ValueTree& tree) {
    TRegistry registry(TRegEncoding::Unicode);
    ASSERT_TRUE(registry.OpenKey(relative.empty() ? path : path + "\\" + relative, false))
        << relative;
    auto& values = tree[relative];
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        ASSERT_TRUE(registry.ReadRawValue(name, values[name]));
    }
    registry.GetKeyNames(names);
    for (const std::string& name : names) {
        ReadValueTree(path, relative.empty() ? name : relative + "\\" + name, tree);
    }
}

ValueTree ValueTreeOf(const std::string& path) {
    ValueTree tree;
    ReadValueTree(path, "", tree);
    return tree;
}

std::string Utf16RegText(const std::string& text) {
    return "\xFF\xFE" + Utf8ToUtf16Le(text);
}

std::string ByteString(std::initializer_list<int> bytes) {
    std::string result;
    for (int b : bytes) {
        result += static_cast<char>(b);
    }
    return result;
}

struct ValueTypeCase {
    const char* name;
    RegValue value;   // as the ANSI interface writes it
    const char* line; // how REGEDIT4 text writes it
};

const ValueTypeCase kValueTypes[] = {
    {"sz",
     {kRegSz, std::string("C:\\D7\\Bin\\x.bpl\0", 16)},
     "\"sz\"=\"C:\\\\D7\\\\Bin\\\\x.bpl\""},
    {"expand",
     {kRegExpandSz, std::string("%BDS%\\Bin\0", 10)},
     "\"expand\"=hex(2):25,42,44,53,25,5C,42,69,6E,00"},
    {"multi", {kRegMultiSz, std::string("a\0bc\0\0", 6)}, "\"multi\"=hex(7):61,00,62,63,00,00"},
    {"binary", {kRegBinary, ByteString({0x01, 0xFF, 0x00})}, "\"binary\"=hex:01,FF,00"},
    {"dword", {kRegDword, ByteString({0x2A, 0x00, 0x00, 0x80})}, "\"dword\"=dword:8000002A"},
    {"qword",
     {kRegQword, ByteString({1, 2, 3, 4, 5, 6, 7, 0x80})},
     "\"qword\"=hex(b):01,02,03,04,05,06,07,80"},
    {"none", {kRegNone, ByteString({0x00, 0x7F})}, "\"none\"=hex(0):00,7F"},
};

// Each form is read only with its own first line, and the UTF-16 form gives names in UTF-8 and
// quoted texts as the registry holds them; seen through the ANSI interface it gives what that
// interface would show.
TEST(RegFileText, EachFormIsReadWithItsOwnFirstLineOnly) {
    const std::string body = "\r\n[HKEY_CURRENT_USER\\A \xC5\x82]\r\n\"\xC5\x91\"=\"x\xC5\x82\"\r\n"
                             "\"e\"=hex(2):41,00,00,00\r\n";
    EXPECT_FALSE(ReadRegFile(Utf16RegText(kRegedit4Header + body)));
    EXPECT_FALSE(ReadRegFile(kRegedit5Header + body));
    EXPECT_FALSE(ReadRegFile(Utf16RegText("REGEDIT5" + body)));

    const auto file = ReadRegFile(Utf16RegText(kRegedit5Header + body));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->encoding, TRegEncoding::Unicode);
    ASSERT_EQ(file->keys.size(), 1u);
    EXPECT_EQ(file->keys[0].path, "A \xC5\x82");
    ASSERT_EQ(file->keys[0].values.size(), 2u);
    EXPECT_EQ(file->keys[0].values[0].name, "\xC5\x91");
    EXPECT_EQ(file->keys[0].values[0].value,
              (RegValue{kRegSz, Utf8ToUtf16Le("x\xC5\x82") + std::string(2, '\0')}));
    EXPECT_EQ(file->keys[0].values[1].value, (RegValue{kRegExpandSz, std::string("A\0\0\0", 4)}));

    const auto ansi = ParseRegFileText(Utf16RegText(kRegedit5Header + body));
    ASSERT_TRUE(ansi);
    ASSERT_EQ(ansi->size(), 1u);
    EXPECT_EQ((*ansi)[0].path, Utf8ToAnsi("A \xC5\x82"));
    EXPECT_EQ((*ansi)[0].values[1].value, (RegValue{kRegExpandSz, std::string("A\0", 2)}));
}

// Each type is written in REGEDIT4 as the registry editor writes it, and every type comes back
// from either form with its type and bytes, REG_EXPAND_SZ as REG_EXPAND_SZ.
TEST(RegFileForms, EveryValueTypeComesBackWithItsTypeAndBytes) {
    const std::string key = kFormsBase + "\\Types";
    for (const TRegFileForm form : {TRegFileForm::Automatic, TRegFileForm::Unicode}) {
        const bool unicode = form == TRegFileForm::Unicode;
        SCOPED_TRACE(unicode ? "UTF-16 form" : "REGEDIT4");
        test::ScratchRegistryKey scratch(kFormsBase);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        for (const ValueTypeCase& type : kValueTypes) {
            registry.WriteRawValue(type.name, type.value);
        }
        registry.CloseKey();
        const ValueTree before = ValueTreeOf(key);

        test::ScratchFolder folder;
        const std::string file = folder.SystemPath("types.reg");
        ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, true, form);
        const std::string bytes = test::ReadFile(folder.Path() / "types.reg");
        ASSERT_EQ(IsUnicodeRegFile(bytes), unicode);
        if (!unicode) {
            for (const ValueTypeCase& type : kValueTypes) {
                EXPECT_NE(bytes.find(std::string("\r\n") + type.line + "\r\n"), std::string::npos)
                    << type.line;
            }
        }

        ASSERT_TRUE(registry.DeleteKey(key));
        ASSERT_EQ(ImportRegFile(file, 120000).status, RunStatus::Done);
        EXPECT_EQ(ValueTreeOf(key), before);
        ASSERT_TRUE(registry.OpenKey(key, false));
        for (const ValueTypeCase& type : kValueTypes) {
            RegValue back;
            ASSERT_TRUE(registry.ReadRawValue(type.name, back)) << type.name;
            EXPECT_EQ(back.type, type.value.type) << type.name;
            EXPECT_EQ(back.data, type.value.data) << type.name;
        }
        EXPECT_EQ(RegFileMismatches(file).value_or(std::vector<TRegKeyMismatch>{{"?", "?"}}).size(),
                  0u);
    }
}

// A package list as a user outside the code page has it: Hangul and Polish letters (which the
// Chinese code page 936 of the test prefixes cannot hold) in a key name, value names and texts.
// Saved in the UTF-16 form, it comes back exactly through the deletion line that replaces the key
// whole; the read-back check then sees every name and text exactly too.
TEST(RegFileForms, NamesOutsideTheCodePageComeBackExactly) {
    const std::string key = kFormsBase + "\\Known Packages";
    const std::string sub = key + "\\Sub \xED\x95\x9C";                             // U+D55C
    const std::string hangul = "C:\\Users\\\xED\x95\x9C\xEA\xB8\x80\\Bpl\\Pkg.bpl"; // 한글
    const std::string polish = "C:\\Pkgs\\Zaw\xC3\xB3\xC5\x82 \xC5\x91.bpl";        // ółő
    for (const TRegFileForm form : {TRegFileForm::Automatic, TRegFileForm::Unicode}) {
        test::ScratchRegistryKey scratch(kFormsBase);
        TRegistry registry(TRegEncoding::Unicode);
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(hangul, "\xED\x95\x9C\xEA\xB8\x80 Components");
        registry.WriteString(polish, "Pakiet \xC5\x82\xC3\xB3"
                                     "d\xC5\xBA");
        ASSERT_TRUE(registry.OpenKey("\\" + sub, true));
        registry.WriteExpandString("Dir", "%BDS%\\\xC5\x82\\Bin");
        registry.WriteRawValue("List",
                               {kRegMultiSz, Utf8ToUtf16Le(std::string("\xC5\x91\0b\0\0", 6))});
        registry.CloseKey();
        const ValueTree before = ValueTreeOf(key);

        test::ScratchFolder folder;
        const std::string file = folder.SystemPath("kp.reg");
        ExportRegKey(HKEY_CURRENT_USER_KEY, key, file, true, form);
        const std::string bytes = test::ReadFile(folder.Path() / "kp.reg");
        // The POSIX build's code page is UTF-8, which holds them all.
        const bool outside = !AnsiNameOf(hangul) || form == TRegFileForm::Unicode;
        SCOPED_TRACE(outside ? "UTF-16 form" : "REGEDIT4");
        EXPECT_EQ(
            bytes.rfind(outside ? Utf16RegText(kRegedit5Header) : std::string(kRegedit4Header), 0),
            0u);

        // Changed after the backup: a value renamed into '?', as the ANSI interface wrote them.
        ASSERT_TRUE(registry.OpenKey(key, false));
        ASSERT_TRUE(registry.DeleteValue(hangul));
        registry.WriteString("C:\\Users\\??\\Bpl\\Pkg.bpl", "?? Components");
        registry.CloseKey();
        ASSERT_EQ(ImportRegFile(file, 120000).status, RunStatus::Done);
        EXPECT_EQ(ValueTreeOf(key), before);
        const auto mismatches = RegFileMismatches(file);
        ASSERT_TRUE(mismatches.has_value());
        EXPECT_TRUE(mismatches->empty())
            << mismatches->front().key << ": " << mismatches->front().problem;

        // A text one character off is found.
        ASSERT_TRUE(registry.OpenKey(key, false));
        registry.WriteString(polish, "Pakiet \xC5\x82\xC3\xB3"
                                     "dz");
        const auto changed = RegFileMismatches(file);
        ASSERT_TRUE(changed.has_value());
        EXPECT_EQ(changed->size(), 1u);
    }
}

// Names the code page holds (Chinese under code page 936, anything under UTF-8) keep the
// REGEDIT4 file byte for byte as before, in the code page's bytes.
TEST(RegFileForms, AKeyTheCodePageHoldsStaysRegedit4ByteForByte) {
    const std::string name = "C:\\Users\\\xE5\xBC\xA0\xE4\xB8\x89\\Bpl\\Pkg.bpl"; // 张三
    const std::string text = "\xE5\xBC\xA0\xE4\xB8\x89 Components";
    if (!AnsiNameOf(name)) {
        GTEST_SKIP() << "the ANSI code page holds no Chinese";
    }
    const std::string key = kFormsBase + "\\Known Packages";
    test::ScratchRegistryKey scratch(kFormsBase);
    TRegistry registry(TRegEncoding::Unicode);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, text);
    registry.WriteExpandString("Path", "%BDS%\\\xE5\xBC\xA0");
    registry.CloseKey();

    test::ScratchFolder folder;
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, folder.SystemPath("kp.reg"), true);
    std::string expandHex;
    for (const char c : Utf8ToAnsi("%BDS%\\\xE5\xBC\xA0") + '\0') {
        static const char kHex[] = "0123456789ABCDEF";
        expandHex += std::string(expandHex.empty() ? "" : ",") +
                     kHex[static_cast<unsigned char>(c) >> 4] + kHex[c & 0xF];
    }
    const std::string head = "[HKEY_CURRENT_USER\\" + key + "]\r\n";
    EXPECT_EQ(test::ReadFile(folder.Path() / "kp.reg"),
              "REGEDIT4\r\n\r\n[-" + head.substr(1) + head + "\"" + RegEscape(Utf8ToAnsi(name)) +
                  "\"=\"" + Utf8ToAnsi(text) + "\"\r\n\"Path\"=hex(2):" + expandHex + "\r\n");
}

} // namespace
} // namespace bk
