// Code page conversions that the archive names go through.
#include "platform/code_page.h"
#include "platform/message_queue.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(CodePage, AsciiPassesEveryConversionUnchanged) {
    const std::string ascii = "Lib\\Bpl\\Package_7.bpl";
    EXPECT_EQ(AnsiToOem(ascii), ascii);
    EXPECT_EQ(OemToAnsi(ascii), ascii);
    EXPECT_EQ(Cp437ToAnsi(ascii), ascii);
    EXPECT_EQ(Utf8ToAnsi(ascii), ascii);
    EXPECT_EQ(AnsiToUtf8(ascii), ascii);
}

TEST(CodePage, Cp437AndUtf8DecodeToTheSameCharacters) {
    // u-umlaut, e-acute and the pound sign in CP437, and in UTF-8.
    const std::string cp437 = "\x81\x82\x9C.txt";
    const std::string utf8 = "\xC3\xBC\xC3\xA9\xC2\xA3.txt";
    EXPECT_EQ(AnsiToUtf8(Cp437ToAnsi(cp437)), utf8);
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(utf8)), utf8);
    // Names with characters of the ANSI code page survive the trip to OEM and back.
    const std::string ansi = Utf8ToAnsi(utf8);
    EXPECT_EQ(OemToAnsi(AnsiToOem(ansi)), ansi);
}

TEST(CodePage, CompareTextIgnoresCase) {
    EXPECT_EQ(AnsiCompareText("Known Packages", "KNOWN packages"), 0);
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
    EXPECT_GT(AnsiCompareText("abc", "ab"), 0);
}

TEST(MessageQueue, QuitMessageIsTakenWithItsCode) {
    int code = 0;
    while (DispatchNextMessage(code) != PendingMessage::None) {
    }
    PostQuit(7);
    EXPECT_EQ(DispatchNextMessage(code), PendingMessage::Quit);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(DispatchNextMessage(code), PendingMessage::None);
}

} // namespace
} // namespace bk
