// Text from files and keys made printable: every control and bidirectional control shown as an
// escape, every other character kept, the result well-formed UTF-8.
#include "platform/printable_text.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// One input and its expected output from both PrintableText and PrintableLines; what labels the
// case in failure messages.
struct PrintableCase {
    const char* what;
    std::string text;
    std::string printable;
    // This differs from printable only for LF, which stays a real line break. So "one\r\ntwo"
    // becomes an escaped CR followed by a real LF.
    std::string lines; // PrintableLines' form
};

const PrintableCase kPrintables[] = {
    {"plain text and CJK stay", "C:\\Delphi 7\\包.bpl", "C:\\Delphi 7\\包.bpl",
     "C:\\Delphi 7\\包.bpl"},
    {"an ANSI escape sequence", "a\x1B[2Kb", "a\\x1B[2Kb", "a\\x1B[2Kb"},
    {"NUL, BEL, tab, DEL", std::string("\0\a\t\x7F", 4), "\\x00\\x07\\x09\\x7F",
     "\\x00\\x07\\x09\\x7F"},
    {"CR that would draw over the line", "ok\rfaked", "ok\\x0Dfaked", "ok\\x0Dfaked"},
    {"LF kept only as a line of the program's", "one\ntwo", "one\\x0Atwo", "one\ntwo"},
    {"CR LF", "one\r\ntwo", "one\\x0D\\x0Atwo", "one\\x0D\ntwo"},
    {"C1 controls: NEL and CSI",
     "a\xC2\x85"
     "b\xC2\x9B"
     "c",
     "a\\u0085b\\u009Bc", "a\\u0085b\\u009Bc"},
    {"right-to-left override", "evil\xE2\x80\xAEgpj.bpl", "evil\\u202Egpj.bpl",
     "evil\\u202Egpj.bpl"},
    {"every embedding and override", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
     "\\u202A\\u202B\\u202C\\u202D", "\\u202A\\u202B\\u202C\\u202D"},
    {"isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069",
     "\\u2066\\u2067\\u2068\\u2069"},
    {"marks and separators", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xA8\xE2\x80\xA9",
     "\\u061C\\u200E\\u200F\\u2028\\u2029", "\\u061C\\u200E\\u200F\\u2028\\u2029"},
    {"neighbours of the escaped ranges stay",
     "\xC2\xA0\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xC2\xA0\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xC2\xA0\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
    {"four-byte characters stay", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"an ANSI byte that is no UTF-8", "caf\xE9", "caf\\xE9", "caf\\xE9"},
    {"a cut sequence", "a\xE4\xB8", "a\\xE4\\xB8", "a\\xE4\\xB8"},
    {"an overlong ESC", "\xC0\x9B", "\\xC0\\x9B", "\\xC0\\x9B"},
    {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
    {"empty", "", "", ""},
};

// The fixture adds nothing; TestWithParam supplies GetParam for each row of kPrintables.
class Printable : public testing::TestWithParam<PrintableCase> {};

// The third check relies on the output being printable ASCII plus kept characters. The first row
// shows that a backslash is not escaped, so "\x1B" in the output passes through unchanged a second
// time.
TEST_P(Printable, ShowsEveryActingCharacterAsAnEscape) {
    const PrintableCase& c = GetParam();
    EXPECT_EQ(PrintableText(c.text), c.printable) << c.what;
    EXPECT_EQ(PrintableLines(c.text), c.lines) << c.what;
    // Printable already: nothing changes the second time.
    EXPECT_EQ(PrintableText(c.printable), c.printable) << c.what;
}

// ValuesIn runs the test body once per row, 19 rows in all.
INSTANTIATE_TEST_SUITE_P(Cases, Printable, testing::ValuesIn(kPrintables));

} // namespace
} // namespace bk
