// Which code page holds a text, where the two systems agree: UTF-8 holds everything, a
// single-byte code page holds ASCII and no Chinese.
#include "platform/console.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(CodePageHolds, UTF8HoldsEverythingAndASCIIFitsEveryCodePage) {
    for (const char* text : {"", "Delphi 7", "版本：7", "C:\\Délphi", "\xF0\x9F\x98\x80"}) {
        EXPECT_TRUE(CodePageHolds(kUtf8CodePage, text)) << text;
    }
    for (const unsigned codePage : {437u, 936u, 1252u}) {
        EXPECT_TRUE(CodePageHolds(codePage, "C:\\Program Files (x86)\\Borland ~!?")) << codePage;
    }
    for (const unsigned codePage : {437u, 1252u}) {
        EXPECT_FALSE(CodePageHolds(codePage, "Delphi 7 版本")) << codePage;
    }
}

} // namespace
} // namespace bk
