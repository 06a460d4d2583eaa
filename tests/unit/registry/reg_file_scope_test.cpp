// The scope check of a registry file from the backup folder: the key lines of the file's own key
// pass, and every way of naming another key (other roots, abbreviations, parents, neighbours
// with a longer name, "..", hidden key lines, NUL bytes) refuses the file, in both file forms.
#include "platform/code_page.h"
#include "platform/registry.h"
#include "registry/reg_export.h"
#include "registry/reg_file_scope.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

const char kKey[] = "Software\\Borland\\Delphi\\7.0\\Known Packages";
const std::string kOwn = "HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Known Packages";
const std::string kRun = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The file's header and a first section of its own; the case's lines start at line 5.
std::string File(const std::string& lines) {
    // A value line follows the file's own section, so the case lines come after a complete section
    // of the allowed key.
    return "REGEDIT4\r\n\r\n[" + kOwn + "]\r\n\"C:\\\\D7\\\\dcl.bpl\"=\"Standard\"\r\n" + lines;
}

// UTF-8 text as the registry editor's Unicode form writes it: UTF-16LE after FF FE.
std::string Utf16File(const std::string& utf8) {
    // FF FE is the little-endian byte order mark.
    std::string out = "\xFF\xFE";
    // Writes one 16-bit code unit, low byte first.
    const auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The input must be well-formed UTF-8. The lead byte gives the number of continuation
        // bytes: below 0x80 none, below 0xE0 one, below 0xF0 two, otherwise three.
        const size_t count = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the lead byte's payload bits: 0x1F for one continuation byte, 0x0F for
        // two, 0x07 for three. "\xC5\x82" gives 0xC5 & 0x1F = 5, then (5 << 6) | 0x02 = U+0142.
        uint32_t point = count == 0 ? lead : lead & (0x3F >> count);
        for (size_t i = 1; i <= count; ++i) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        }
        at += count + 1;
        // Points above U+FFFF become a surrogate pair. U+1F600 gives 0xF600, then 0xD800 + 0x3D =
        // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (point >= 0x10000) {
            unit(0xD800 + ((point - 0x10000) >> 10));
            unit(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            unit(point);
        }
    }
    return out;
}

// Holds the compared fields of a TRegForeignSection. The defaulted == lets whole vectors of
// findings be compared.
struct Found {
    TRegScopeBreach breach;
    size_t line;
    bool deletion;
    std::string key;
    bool operator==(const Found&) const = default;
};

// Checks raw file bytes against the allowed key under HKEY_CURRENT_USER, which is kKey unless the
// test gives another.
std::vector<Found> Findings(const std::string& bytes, const std::string& keyPath = kKey) {
    std::vector<Found> found;
    for (const TRegForeignSection& s : ForeignRegSections(bytes, HKEY_CURRENT_USER_KEY, keyPath)) {
        found.push_back({s.breach, s.line, s.deletion, s.key});
    }
    return found;
}

// One text line per finding: the breach's number, its line, " - " for a deletion line, and the
// key. Comparing these strings makes a failing case readable in the test output.
std::string Printed(const std::vector<Found>& found) {
    std::string text;
    for (const Found& f : found) {
        text += std::to_string(static_cast<int>(f.breach)) + " line " + std::to_string(f.line) +
                (f.deletion ? " - " : " ") + f.key + "\n";
    }
    return text;
}

constexpr auto kOutside = TRegScopeBreach::OutsideKey;
constexpr auto kMalformed = TRegScopeBreach::Malformed;
constexpr auto kNul = TRegScopeBreach::NulCharacter;

// lines is added after File's header; expected lists the findings in file order.
struct ScopeCase {
    const char* what;
    std::string lines;
    std::vector<Found> expected;
};

const ScopeCase kScopeCases[] = {
    {"values of its own key", "\"x\"=dword:00000001\r\n@=\"d\"\r\n", {}},
    {"its own subkeys", "[" + kOwn + "\\Sub]\r\n[" + kOwn + "\\Sub\\Deeper Key]\r\n", {}},
    {"deleting its own key and a subkey", "[-" + kOwn + "]\r\n[-" + kOwn + "\\Sub]\r\n", {}},
    {"its own key in other ASCII case",
     "[hkey_current_user\\SOFTWARE\\borland\\delphi\\7.0\\known packages]\r\n",
     {}},
    {"blanks around the line", "  \t[" + kOwn + "]  \t\r\n", {}},
    {"comments and text that merely holds a bracket",
     "; [" + kRun + "]\r\n\"[x]\"=\"[" + kRun + "]\"\r\n",
     {}},
    {"autostart key appended",
     "\r\n[" + kRun + "]\r\n\"x\"=\"evil.exe\"\r\n",
     {{kOutside, 6, false, kRun}}},
    {"another version's key deleted",
     "[-HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\Known Packages]\r\n",
     {{kOutside, 5, true, "HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\Known Packages"}}},
    {"root abbreviated",
     "[HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages]\r\n",
     {{kOutside, 5, false, "HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages"}}},
    {"another root with the same path",
     "[HKEY_LOCAL_MACHINE\\" + std::string(kKey) + "]\r\n",
     {{kOutside, 5, false, "HKEY_LOCAL_MACHINE\\" + std::string(kKey)}}},
    {"the user's key through HKEY_USERS",
     "[HKEY_USERS\\S-1-5-21-1\\" + std::string(kKey) + "]\r\n",
     {{kOutside, 5, false, "HKEY_USERS\\S-1-5-21-1\\" + std::string(kKey)}}},
    {"a longer name beside it", "[" + kOwn + "2]\r\n", {{kOutside, 5, false, kOwn + "2"}}},
    {"its parent deleted",
     "[-HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]\r\n",
     {{kOutside, 5, true, "HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0"}}},
    {"the whole root", "[HKEY_CURRENT_USER]\r\n", {{kOutside, 5, false, "HKEY_CURRENT_USER"}}},
    {"dot-dot parts",
     "[" + kOwn + "\\..\\..\\..\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n",
     {{kMalformed, 5, false, kOwn + "\\..\\..\\..\\Microsoft\\Windows\\CurrentVersion\\Run"}}},
    {"a dot part", "[" + kOwn + "\\.]\r\n", {{kMalformed, 5, false, kOwn + "\\."}}},
    {"an empty part", "[" + kOwn + "\\\\Sub]\r\n", {{kMalformed, 5, false, kOwn + "\\\\Sub"}}},
    {"a trailing backslash", "[" + kOwn + "\\]\r\n", {{kMalformed, 5, false, kOwn + "\\"}}},
    {"a blank after the opening bracket",
     "[ " + kOwn + "]\r\n",
     {{kMalformed, 5, false, " " + kOwn}}},
    {"a blank before the closing bracket",
     "[-" + kOwn + " ]\r\n",
     {{kMalformed, 5, true, kOwn + " "}}},
    {"a blank ending a part",
     "[" + kOwn + " \\Sub]\r\n",
     {{kMalformed, 5, false, kOwn + " \\Sub"}}},
    {"empty brackets", "[]\r\n[-]\r\n", {{kMalformed, 5, false, ""}, {kMalformed, 6, true, ""}}},
    {"no closing bracket", "[" + kRun + "\r\n", {{kMalformed, 5, false, "[" + kRun}}},
    {"text after the closing bracket",
     "[" + kOwn + "]x\r\n[" + kOwn + "]]\r\n",
     {{kMalformed, 5, false, "[" + kOwn + "]x"}, {kMalformed, 6, false, "[" + kOwn + "]]"}}},
    {"a bracket inside",
     "[" + kOwn + "\\[" + kRun + "]\r\n",
     {{kMalformed, 5, false, "[" + kOwn + "\\[" + kRun + "]"}}},
    {"a control character inside",
     "[" + kOwn +
         "\\a\x1b"
         "b]\r\n",
     {{kMalformed, 5, false,
       kOwn + "\\a\x1b"
              "b"}}},
    {"a key line after a hex continuation",
     "\"b\"=hex:01,02,\\\r\n  [" + kRun + "]\r\n",
     {{kOutside, 6, false, kRun}}},
    {"a key line after blanks and control characters",
     "\t\x0b\x0c\x1f[" + kRun + "]\r\n",
     {{kOutside, 5, false, kRun}}},
    {"lines ended by CR alone", "[" + kOwn + "]\r[" + kRun + "]\r", {{kOutside, 6, false, kRun}}},
    {"lines ended by LF alone", "\n[" + kRun + "]\n", {{kOutside, 6, false, kRun}}},
    {"a NUL byte",
     "[" + kOwn + "]" + std::string(1, '\0') + "[" + kRun + "]\r\n",
     {{kNul, 5, false, "[" + kOwn + "]" + std::string(1, '\0') + "[" + kRun + "]"}}},
    {"several findings, in order",
     "[" + kRun + "]\r\n[" + kOwn + "\\ok]\r\n[-HKCU\\x]\r\n",
     {{kOutside, 5, false, kRun}, {kOutside, 7, true, "HKCU\\x"}}},
};

class RegFileScope : public testing::TestWithParam<ScopeCase> {};

// Each case is checked three ways. The ANSI bytes and the same text in UTF-16 must give identical
// findings, line numbers included. FirstForeignRegSection must return the first of them, and
// nothing exactly when the list is empty.
TEST_P(RegFileScope, FindsEveryLineOutsideTheKeyInBothForms) {
    const ScopeCase& c = GetParam();
    const std::string ansi = File(c.lines);
    EXPECT_EQ(Printed(Findings(ansi)), Printed(c.expected)) << c.what;
    EXPECT_EQ(Printed(Findings(Utf16File(ansi))), Printed(c.expected)) << c.what << " (UTF-16)";
    const auto first = FirstForeignRegSection(ansi, HKEY_CURRENT_USER_KEY, kKey);
    ASSERT_EQ(first.has_value(), !c.expected.empty()) << c.what;
    if (first) {
        EXPECT_EQ(first->line, c.expected.front().line) << c.what;
        EXPECT_EQ(first->key, c.expected.front().key) << c.what;
    }
}

// Runs the test once for each entry of kScopeCases.
INSTANTIATE_TEST_SUITE_P(Cases, RegFileScope, testing::ValuesIn(kScopeCases));

TEST(RegFileScopeForms, TheUnicodeFormHidesNoKeyLine) {
    // Spaces of Unicode before the bracket, a line break the editor might take for one.
    const std::string hidden = "\xC2\xA0[" + kRun + "]\r\n\xE3\x80\x80[" + kRun + "]\r\n" +
                               "\xEF\xBB\xBF[" + kRun + "]\r\n";
    EXPECT_EQ(Printed(Findings(Utf16File(File(hidden)))), Printed({{kOutside, 5, false, kRun},
                                                                   {kOutside, 6, false, kRun},
                                                                   {kOutside, 7, false, kRun}}));
    // A NUL character, a cut last character.
    const std::string nul = Utf16File(File("[" + kOwn + "]")) + std::string(2, '\0');
    EXPECT_EQ(Findings(nul).size(), 1u);
    EXPECT_EQ(Findings(nul).front().breach, kNul);
    const std::vector<Found> cut = Findings(Utf16File(File("")) + "[");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.front().breach, TRegScopeBreach::CutText);
    EXPECT_EQ(cut.front().line, 0u);
    // A surrogate without its partner is no character of the allowed key's.
    std::string lone = Utf16File(File("[" + kOwn + "\\x]\r\n"));
    // Six bytes before the end are the three units "]\r\n", so 0xD800 lands right after "x" inside
    // the key name. The name still lies below the allowed key.
    lone.insert(lone.size() - 6, std::string("\x00\xD8", 2));
    EXPECT_EQ(Findings(lone), std::vector<Found>{}) << "below its own key all the same";
    std::string foreign =
        Utf16File(File("[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Known "
                       "Packages]\r\n"));
    // Eight bytes before the end is the final "s" of "Packages", so the lone 0xDC00 turns the name
    // into another key: outside.
    foreign.insert(foreign.size() - 8, std::string("\x00\xDC", 2));
    ASSERT_EQ(Findings(foreign).size(), 1u);
    EXPECT_EQ(Findings(foreign).front().breach, kOutside);
}

TEST(RegFileScopeForms, AUtf8ByteOrderMarkHidesNoKeyLine) {
    EXPECT_EQ(Printed(Findings("\xEF\xBB\xBF[" + kRun + "]\r\n")),
              Printed({{kOutside, 1, false, kRun}}));
}

TEST(RegFileScopeForms, LettersBeyondAsciiCompareExactly) {
    // "Café" in the ANSI code page, the key's own spelling; its letters beyond ASCII are never
    // folded, the ASCII ones always.
    if (AnsiToUtf8(Utf8ToAnsi("\xC3\xA9\xC3\x89")) != "\xC3\xA9\xC3\x89") {
        GTEST_SKIP() << "the ANSI code page holds no accented letters";
    }
    const std::string key = Utf8ToAnsi("Software\\Caf\xC3\xA9\\Known Packages");
    const std::string own = "[HKEY_CURRENT_USER\\SOFTWARE\\CAF\xC3\xA9\\known packages]\r\n";
    const std::string other = "[HKEY_CURRENT_USER\\Software\\CAF\xC3\x89\\Known Packages]\r\n";
    EXPECT_EQ(Findings(Utf16File("REGEDIT4\r\n" + own), key), std::vector<Found>{});
    EXPECT_EQ(Findings(Utf16File("REGEDIT4\r\n" + other), key).size(), 1u);
    EXPECT_EQ(Findings(Utf8ToAnsi("REGEDIT4\r\n" + own), key), std::vector<Found>{});
    EXPECT_EQ(Findings(Utf8ToAnsi("REGEDIT4\r\n" + other), key).size(), 1u);
}

TEST(RegFileScopeForms, TheAllowedKeyMayEndInABackslashButMustNameAKey) {
    // A trailing backslash on the allowed key is accepted, and the file's own section then passes.
    EXPECT_EQ(Findings(File(""), std::string(kKey) + "\\"), std::vector<Found>{});
    // No key at all allows nothing, not the whole root.
    EXPECT_EQ(Findings(File(""), "").size(), 1u);
    EXPECT_EQ(Findings(File(""), "\\").size(), 1u);
    EXPECT_EQ(Findings(File(""), "Software\\\\Borland").size(), 1u);
}

// What our own export writes passes, subkeys and every kind of value included, and the file is
// read from the disk.
TEST(RegFileScopeForms, OurOwnExportPasses) {
    const std::string base = "Software\\BokarinTestScope";
    test::ScratchRegistryKey scratch(base);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(base + "\\Known Packages\\Sub ~ 1.0", true));
        // A name holding ']' and data that reads like a key line must not give a finding.
        registry.WriteString("a]b", "[HKEY_LOCAL_MACHINE\\x]");
        ASSERT_TRUE(registry.OpenKey("\\" + base + "\\Known Packages", true));
        // Data with a line break followed by a bracketed key must not show up as a key line in the
        // exported file.
        registry.WriteString("C:\\D7\\dcl.bpl", "line one\r\n[" + kRun + "]");
        registry.WriteInteger("n", 7);
        // 200 bytes, each a backslash.
        registry.WriteBinaryData("bin", std::string(200, '\\').data(), 200);
    }
    test::ScratchFolder folder;
    const std::string file = folder.SystemPath("KnownPackages.reg");
    // replaceWhole is set, so the export also writes the key's deletion line.
    ExportRegKey(HKEY_CURRENT_USER_KEY, base + "\\Known Packages", file, true);
    const auto found =
        ForeignRegSectionsInFile(file, HKEY_CURRENT_USER_KEY, base + "\\Known Packages");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty()) << test::ReadFile(folder.Path() / "KnownPackages.reg");
    // "...\Known" is a prefix of the exported key's name but not the key itself, so every key line
    // of the export lies outside it.
    const auto strict = ForeignRegSectionsInFile(file, HKEY_CURRENT_USER_KEY, base + "\\Known");
    ASSERT_TRUE(strict.has_value());
    // Every key line of the export: the deletion line of a key replaced whole, then each key.
    const std::string text = test::ReadFile(folder.Path() / "KnownPackages.reg");
    // Counts lines that start with '[': the deletion line, Known Packages and Sub ~ 1.0, which is
    // 3.
    size_t keyLines = 0;
    for (size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 1)) {
        ++keyLines;
    }
    EXPECT_EQ(keyLines, 3u) << text;
    // Under the shorter allowed key, every one of those lines is a finding.
    EXPECT_EQ(strict->size(), keyLines);
    // A file that does not exist gives no result at all, unlike an empty list of findings.
    EXPECT_FALSE(
        ForeignRegSectionsInFile(folder.SystemPath("none.reg"), HKEY_CURRENT_USER_KEY, base)
            .has_value());
}

} // namespace
} // namespace bk
