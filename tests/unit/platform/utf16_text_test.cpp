// UTF-16LE to UTF-8 and back without loss: pairs, lone surrogates, and what is no UTF-8.
#include "platform/utf16_text.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// The literal's bytes, zeros included.
template <size_t N> std::string Literal(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

TEST(Utf16Text, EveryUnitSequenceComesBackAndUtf8IsStandardWhereItCanBe) {
    struct Case {
        std::string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {Literal("A\0\0\0"), Literal("A\0")},
        {Literal("\x5C\xD5\x00\xAC"), "\xED\x95\x9C\xEA\xB0\x80"}, // 한가
        {Literal("\x42\x01"), "\xC5\x82"},                         // ł
        {Literal("\x3D\xD8\x00\xDE"), "\xF0\x9F\x98\x80"},         // a surrogate pair: U+1F600
        {Literal("\x3D\xD8"), "\xED\xA0\xBD"},                     // a lone high surrogate
        {Literal("\x00\xDE\x3D\xD8"), "\xED\xB8\x80\xED\xA0\xBD"}, // low before high: two lone ones
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16);
    }
    // A final odd byte is no unit; bytes that start no sequence become U+FFFD each.
    EXPECT_EQ(Utf16LeToUtf8(std::string("A\0B", 3)), "A");
    EXPECT_EQ(Utf8ToUtf16Le("\xFF"
                            "a\xC5"),
              std::string("\xFD\xFF"
                          "a\0\xFD\xFF",
                          6));
    EXPECT_EQ(Utf8ToUtf16Le("\xC0\x80"), std::string("\xFD\xFF\xFD\xFF", 4)); // overlong
}

} // namespace
} // namespace bk
