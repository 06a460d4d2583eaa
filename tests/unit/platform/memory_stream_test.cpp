// The memory stream: growth on writes, reads that stop at the end, seek origins.
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(MemoryStream, WritesGrowReadsStopAtTheEnd) {
    TMemoryStream stream;
    EXPECT_EQ(stream.Write("hello", 5), 5);
    stream.SetPosition(10);
    EXPECT_EQ(stream.Write("!", 1), 1);
    EXPECT_EQ(stream.GetSize(), 11);
    EXPECT_EQ(stream.Bytes(), std::string("hello\0\0\0\0\0!", 11));

    stream.SetPosition(3);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 16), 8);
    EXPECT_EQ(stream.Read(buffer, 16), 0);
}

TEST(MemoryStream, ReadBufferRaisesOnShortRead) {
    TMemoryStream stream(std::string("abc"));
    char buffer[4];
    EXPECT_THROW(stream.ReadBuffer(buffer, 4), EReadError);
    EXPECT_THROW(stream.Seek(0, 7), EStreamError);
}

} // namespace
} // namespace bk
