// The user-folder rewrite of saved paths: whole parts, case, overlapping folders, code pages.
#include "app/backup/prefix_rewrite.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// GBK bytes: 张三 (a user name), 文档 (Documents), 乗 (trail byte 0x5C), and two characters
// whose trail bytes are the letters 'A' and 'a'.
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";
const std::string kWenDang = "\xCE\xC4\xB5\xB5";
// Used where the double-byte character sits right before the folder's backslash and where it
// straddles the end of a pair's folder.
const std::string kBackslashTrail = "\x81\x5C";
// The two constants differ only in their trail byte, a letter in one case or the other, so a match
// would mean trail bytes had been case-folded.
const std::string kTrailUpperA = "\x81\x41";
const std::string kTrailLowerA = "\x81\x61";

// One row of the table. `what` is printed when the row fails, and `codePage` decides how the bytes
// of `value` split into characters.
struct PrefixCase {
    const char* what;
    PrefixPairs pairs;
    std::string value;
    std::string expected;
    // 1252 unless a row gives 936, so only the double-byte rows name it.
    unsigned codePage = 1252;
};

class PrefixRewriteTable : public ::testing::TestWithParam<PrefixCase> {};

// Each row runs once through RewritePrefixes with its own code page.
TEST_P(PrefixRewriteTable, RewritesAsTheTableSays) {
    const PrefixCase& c = GetParam();
    EXPECT_EQ(RewritePrefixes(c.value, c.pairs, c.codePage), c.expected) << c.what;
}

// The folder ends in a backslash, yet the rows show it still matches the folder written without
// one.
const PrefixPairs kDocuments = {{"C:\\Users\\Old\\Documents\\", "D:\\OneDrive\\Docs\\"}};
// The shorter folder comes first here. For "C:\Users\Old\Documents\Bpl" both pairs match, and the
// longer one gives "D:\OneDrive\Docs\Bpl". "...\AppData\x" only takes the profile pair, giving
// "C:\Users\New\AppData\x".
const PrefixPairs kProfileThenDocuments = {
    {"C:\\Users\\Old", "C:\\Users\\New"},
    {"C:\\Users\\Old\\Documents", "D:\\OneDrive\\Docs"},
};

// Values are ;-separated lists, and each part is rewritten on its own. "C:\X\a" becomes "C:\Y\a"
// and is not taken on to "C:\Z", since each part is rewritten once. A pair with an empty folder or
// an empty replacement is ignored. Letter case is folded only for single-byte characters of the
// given code page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefixRewriteTable,
    ::testing::Values(
        PrefixCase{"letter case ignored", kDocuments,
                   "c:\\users\\OLD\\documents\\Embarcadero\\x.bpl",
                   "D:\\OneDrive\\Docs\\Embarcadero\\x.bpl"},
        PrefixCase{"the folder itself", kDocuments, "C:\\Users\\Old\\Documents",
                   "D:\\OneDrive\\Docs"},
        PrefixCase{"the folder itself with its backslash", kDocuments,
                   "C:\\Users\\Old\\Documents\\", "D:\\OneDrive\\Docs\\"},
        PrefixCase{"whole parts only", kDocuments, "C:\\Users\\Old\\Documents2\\x.bpl",
                   "C:\\Users\\Old\\Documents2\\x.bpl"},
        PrefixCase{"at the start of a path only", kDocuments,
                   "E:\\C:\\Users\\Old\\Documents\\x.bpl", "E:\\C:\\Users\\Old\\Documents\\x.bpl"},
        PrefixCase{"longest folder first, whatever the order given", kProfileThenDocuments,
                   "C:\\Users\\Old\\Documents\\Bpl;C:\\Users\\Old\\AppData\\x;C:\\Users\\Older",
                   "D:\\OneDrive\\Docs\\Bpl;C:\\Users\\New\\AppData\\x;C:\\Users\\Older"},
        PrefixCase{"each path rewritten once",
                   {{"C:\\X", "C:\\Y"}, {"C:\\Y", "C:\\Z"}},
                   "C:\\X\\a;C:\\Y\\b",
                   "C:\\Y\\a;C:\\Z\\b"},
        PrefixCase{"$(NAME)s and empty parts left alone", kDocuments,
                   "$(BDSUSERDIR)\\Imports;;C:\\Users\\Old\\Documents\\Lib;",
                   "$(BDSUSERDIR)\\Imports;;D:\\OneDrive\\Docs\\Lib;"},
        PrefixCase{"an empty folder is no pair",
                   {{"", "D:\\"}, {"C:\\Users\\Old", ""}},
                   "C:\\Users\\Old\\x",
                   "C:\\Users\\Old\\x"},
        PrefixCase{"double-byte characters in code page 936",
                   {{"C:\\Users\\" + kZhangSan + "\\" + kWenDang, "D:\\OneDrive\\" + kWenDang}},
                   "C:\\USERS\\" + kZhangSan + "\\" + kWenDang + "\\Bpl;C:\\Users\\" + kZhangSan,
                   "D:\\OneDrive\\" + kWenDang + "\\Bpl;C:\\Users\\" + kZhangSan,
                   936},
        PrefixCase{"a trail byte 0x5C is no backslash ending the folder",
                   {{"C:\\" + kBackslashTrail, "D:\\New"}},
                   "C:\\" + kBackslashTrail + "\\a",
                   "D:\\New\\a",
                   936},
        PrefixCase{"a trail byte 0x5C is no part boundary",
                   {{"C:\\x\x81", "D:\\New"}},
                   "C:\\x" + kBackslashTrail + "a",
                   "C:\\x" + kBackslashTrail + "a",
                   936},
        PrefixCase{"trail bytes are no letters to fold",
                   {{"C:\\" + kTrailUpperA, "D:\\New"}},
                   "C:\\" + kTrailLowerA + "\\x",
                   "C:\\" + kTrailLowerA + "\\x",
                   936},
        PrefixCase{"the same bytes are separate characters in code page 1252",
                   {{"C:\\x\x81", "D:\\New"}},
                   "C:\\x" + kBackslashTrail + "a",
                   "D:\\New\\a",
                   1252}),
    [](const ::testing::TestParamInfo<PrefixCase>& info) {
        // The `what` texts hold blanks and punctuation that test names may not contain, so rows
        // are named by their index and `what` appears in the failure message instead.
        return "Case" + std::to_string(info.index);
    });

// In the file every backslash is doubled inside quotes, while the pairs hold single ones, so
// matching works on the unescaped name and data of value lines.
TEST(RewriteRegStrings, RewritesNamesAndStringDataOfValueLinesOnly) {
    const std::string text =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Known Packages]\r\n"
        "\"c:\\\\users\\\\old\\\\Documents\\\\Bpl\\\\A.bpl\"=\"A \\\"quoted\\\" "
        "C:\\\\Users\\\\Old\"\r\n"
        "\"$(BDS)\\\\bin\\\\x.bpl\"=\"X\"\n"
        "\"Count\"=dword:00000001\r\n"
        "\"Path\"=\"C:\\\\Users\\\\Old\\\\Documents\\\\Lib;$(BDSLIB)\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\C:\\Users\\Old\\Documents]\r\n"
        "\"Open\"=\"C:\\\\Users\\\\Old\\\\Documents";
    // Only the quoted name of A.bpl and the "Path" data change. The bracketed key lines, the
    // dword, the "A ..." data (no folder at its start) and the last, unterminated "Open" string
    // stay as they were.
    const std::string expected =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\37.0\\Known Packages]\r\n"
        "\"D:\\\\Docs\\\\Bpl\\\\A.bpl\"=\"A \\\"quoted\\\" C:\\\\Users\\\\Old\"\r\n"
        "\"$(BDS)\\\\bin\\\\x.bpl\"=\"X\"\n"
        "\"Count\"=dword:00000001\r\n"
        "\"Path\"=\"D:\\\\Docs\\\\Lib;$(BDSLIB)\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\C:\\Users\\Old\\Documents]\r\n"
        "\"Open\"=\"C:\\\\Users\\\\Old\\\\Documents";
    // The pair is given with single backslashes and no trailing one.
    EXPECT_EQ(RewriteRegStrings(text, {{"C:\\Users\\Old\\Documents", "D:\\Docs"}}, 1252), expected);
    // With no pairs the text comes back byte for byte.
    EXPECT_EQ(RewriteRegStrings(text, {}, 1252), text);
}

TEST(RewriteRegStrings, KeepsTheExportsEscapesOfDoubleByteText) {
    // The export doubles a trail byte of a backslash's value like any backslash; the rewrite
    // reads it back as one byte and writes it doubled again.
    const std::string saved =
        "\"C:\\\\Users\\\\Old\\\\" + std::string("\x81\x5C\x5C") + "\"=\"\"\r\n";
    // The new folder's own text is written with its backslashes doubled, and the three bytes after
    // the old folder come out as they went in.
    EXPECT_EQ(RewriteRegStrings(saved, {{"C:\\Users\\Old", "D:\\" + kWenDang}}, 936),
              "\"D:\\\\" + kWenDang + "\\\\" + std::string("\x81\x5C\x5C") + "\"=\"\"\r\n");
}

} // namespace
} // namespace bk
