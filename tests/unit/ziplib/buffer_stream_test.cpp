// The buffered stream against an in-memory inner stream: modes, seeks, sizes, refusals.
#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "ziplib/buffer_stream.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using Mode = TS_BufferStream::Mode;

// A memory stream that counts the calls that reach it, and takes at most `room` more bytes.
class CountingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        return TMemoryStream::Read(buffer, count);
    }
    int64_t Seek(int64_t offset, int origin) override {
        ++seeks;
        return TMemoryStream::Seek(offset, origin);
    }
    int32_t Write(const void* buffer, int32_t count) override {
        ++writes;
        const int32_t n = count < room ? count : static_cast<int32_t>(room);
        room -= n;
        return TMemoryStream::Write(buffer, n);
    }
    int reads = 0;
    int writes = 0;
    int seeks = 0;
    int64_t room = INT64_MAX;
};

std::string Digits(size_t n) {
    std::string text(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        text[i] = static_cast<char>('0' + i % 10);
    }
    return text;
}

TEST(BufferStream, SmallReadsComeOutOfOneRefill) {
    CountingStream inner(Digits(100));
    TS_BufferStream stream(inner, 16);
    char piece[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(stream.Read(piece, 4), 4);
    }
    EXPECT_EQ(inner.reads, 1);
    EXPECT_EQ(std::string(piece, 4), "2345");
    EXPECT_EQ(stream.GetPosition(), 16);
    EXPECT_EQ(stream.CurrentMode(), Mode::Reading);
}

TEST(BufferStream, LargeReadGoesStraightThroughAndStopsAtTheEnd) {
    CountingStream inner(Digits(100));
    TS_BufferStream stream(inner, 16);
    std::string out(150, '\0');
    EXPECT_EQ(stream.Read(out.data(), 150), 100);
    EXPECT_EQ(out.substr(0, 100), Digits(100));
    EXPECT_EQ(inner.reads, 2); // the data, then the end
    EXPECT_EQ(stream.Read(out.data(), 10), 0);
    EXPECT_EQ(stream.CurrentMode(), Mode::Idle);
    EXPECT_EQ(stream.GetPosition(), 100);
}

// Requests of at least the buffer's size pass the buffer by, after what it still holds, and
// small ones around them keep their place in the data.
TEST(BufferStream, LargeRequestsMixedWithSmallOnesKeepTheOrder) {
    CountingStream source(Digits(100));
    TS_BufferStream reader(source, 16);
    std::string got(3, '\0');
    ASSERT_EQ(reader.Read(got.data(), 3), 3);
    std::string big(40, '\0');
    ASSERT_EQ(reader.Read(big.data(), 40), 40); // 13 from the buffer, 27 straight through
    EXPECT_EQ(source.reads, 2);
    ASSERT_EQ(reader.Read(got.data(), 3), 3);
    EXPECT_EQ(big, Digits(43).substr(3));
    EXPECT_EQ(got, "345");
    EXPECT_EQ(reader.GetPosition(), 46);

    CountingStream target;
    TS_BufferStream writer(target, 16);
    writer.WriteBuffer("ab", 2);
    const std::string block = Digits(40);
    writer.WriteBuffer(block.data(), 40); // tops the buffer up, then 26 straight through
    writer.WriteBuffer("cd", 2);
    EXPECT_EQ(writer.GetPosition(), 44);
    EXPECT_EQ(writer.GetSize(), 44);
    writer.Flush();
    EXPECT_EQ(target.writes, 3);
    EXPECT_EQ(target.Bytes(), "ab" + block + "cd");
}

TEST(BufferStream, SeekToTheCurrentPositionWritesNothingOut) {
    CountingStream inner;
    TS_BufferStream stream(inner, 16);
    stream.WriteBuffer("abc", 3);
    inner.seeks = 0;
    EXPECT_EQ(stream.Seek(0, soCurrent), 3);
    EXPECT_EQ(stream.Seek(3, soBeginning), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
    EXPECT_EQ(inner.writes, 0);
    EXPECT_EQ(inner.seeks, 0); // the inner stream is not even asked
    EXPECT_EQ(stream.CurrentMode(), Mode::Writing);
    // Size counts what is still in the buffer, and measuring it writes nothing either.
    EXPECT_EQ(stream.LogicalSize(), 3);
    EXPECT_EQ(stream.Seek(0, soEnd), 3);
    EXPECT_EQ(inner.writes, 0);
    // A seek that moves writes the buffer out first.
    EXPECT_EQ(stream.Seek(1, soBeginning), 1);
    EXPECT_EQ(inner.writes, 1);
    EXPECT_EQ(inner.Bytes(), "abc");
}

TEST(BufferStream, SizeOfAStreamInWritingModeIncludesTheBuffer) {
    CountingStream inner(std::string("0123456789"));
    TS_BufferStream stream(inner, 64);
    stream.Seek(8, soBeginning);
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.GetSize(), 14);
    EXPECT_EQ(stream.GetPosition(), 14);
    EXPECT_EQ(stream.Seek(-4, soEnd), 10);
    EXPECT_EQ(inner.Bytes(), "01234567abcdef");
}

TEST(BufferStream, WriteThenReadContinuesAfterTheWrittenBytes) {
    CountingStream inner(Digits(40));
    TS_BufferStream stream(inner, 16);
    stream.WriteBuffer("ABCD", 4);
    char buffer[6] = {};
    ASSERT_EQ(stream.Read(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(inner.Bytes().substr(0, 10), "ABCD456789");
    EXPECT_EQ(stream.GetPosition(), 10);
}

TEST(BufferStream, ReadThenWriteWritesAtTheLogicalPosition) {
    CountingStream inner(Digits(40));
    TS_BufferStream stream(inner, 16);
    char buffer[5] = {};
    ASSERT_EQ(stream.Read(buffer, 5), 5);
    stream.WriteBuffer("xy", 2);
    EXPECT_EQ(stream.GetPosition(), 7);
    stream.Flush();
    EXPECT_EQ(inner.Bytes().substr(0, 10), "01234xy789");
    EXPECT_EQ(inner.Bytes().size(), 40u);
}

// A full buffer is written out and the next read must not see the written bytes again.
TEST(BufferStream, ReadAfterAFullBufferWasWrittenOutReadsTheFile) {
    CountingStream inner(Digits(40));
    TS_BufferStream stream(inner, 16);
    stream.WriteBuffer(std::string(16, 'w').data(), 16);
    EXPECT_EQ(stream.CurrentMode(), Mode::Idle);
    char buffer[4] = {};
    ASSERT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Reading to the very end, then writing, appends.
    std::string rest(64, '\0');
    EXPECT_EQ(stream.Read(rest.data(), 64), 20);
    stream.WriteBuffer("!", 1);
    stream.Flush();
    EXPECT_EQ(inner.Bytes().size(), 41u);
    EXPECT_EQ(inner.Bytes().back(), '!');
}

// What the inner stream refuses is never counted as written, even when it filled the buffer
// exactly, and a later flush reports what it could not pass on.
TEST(BufferStream, RefusedBytesGiveAShortCount) {
    struct Case {
        int64_t room;
        int32_t count;
        int32_t accepted;
    };
    for (const Case c :
         {Case{0, 16, 0}, Case{0, 40, 0}, Case{20, 40, 20}, Case{16, 40, 16}, Case{100, 40, 40}}) {
        CountingStream inner;
        inner.room = c.room;
        TS_BufferStream stream(inner, 16);
        const std::string data = Digits(static_cast<size_t>(c.count));
        EXPECT_EQ(stream.Write(data.data(), c.count), c.accepted) << "room " << c.room;
        EXPECT_TRUE(stream.Written());
    }
    CountingStream inner;
    inner.room = 2;
    TS_BufferStream stream(inner, 16);
    EXPECT_EQ(stream.Write("abcd", 4), 4); // still in the buffer
    EXPECT_THROW(stream.Flush(), EWriteError);

    CountingStream full;
    full.room = 0;
    TS_BufferStream seeking(full, 16);
    seeking.WriteBuffer("abcd", 4);
    try {
        seeking.Seek(0, soBeginning);
        FAIL() << "a seek lost pending bytes silently";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Seek error");
    }
}

TEST(BufferStream, BadSeekOrigin) {
    CountingStream inner(Digits(10));
    TS_BufferStream stream(inner, 16);
    try {
        stream.Seek(0, 3);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid seek origin (3)");
    }
}

TEST(BufferStream, NotificationsFollowRefillsAndWriteOuts) {
    CountingStream inner(Digits(40));
    TS_BufferStream stream(inner, 16);
    int refills = 0;
    int writeOuts = 0;
    stream.AfterRefill = [&refills](TS_BufferStream&) { ++refills; };
    stream.AfterWriteOut = [&writeOuts](TS_BufferStream&) { ++writeOuts; };
    std::string piece(10, '\0');
    for (int i = 0; i < 4; ++i) {
        stream.Read(piece.data(), 10);
    }
    EXPECT_EQ(refills, 3);
    for (int i = 0; i < 4; ++i) {
        stream.WriteBuffer(piece.data(), 10);
    }
    EXPECT_EQ(writeOuts, 2);
    stream.Flush();
    EXPECT_EQ(writeOuts, 3);
}

TEST(BufferStream, DestructionWritesOutWithoutFreeingTheInnerStream) {
    CountingStream inner;
    {
        TS_BufferStream stream(inner, 16);
        stream.WriteBuffer("tail", 4);
    }
    EXPECT_EQ(inner.Bytes(), "tail");
}

} // namespace
} // namespace bk
