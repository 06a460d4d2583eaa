// The file-backed buffered stream on real files.
#include "fault_injection.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "test_support.h"
#include "ziplib/lfn_file_stream.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

// Ten thousand writes of 4 bytes each must reach the file in order as 40000 bytes. GetSize already
// reports 40000 before the explicit Flush.
TEST(LFNFileStream, HeadersWrittenInSmallPiecesReadBackWhole) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("out.zip");
    std::string expected;
    {
        TLFNFileStream out(path, kStreamBufferSize, true, fmCreate);
        // The third constructor argument requests a commit on destruction, and a stream opened
        // with fmCreate reports it as enabled.
        EXPECT_TRUE(out.CommitOnDestroy());
        for (uint32_t i = 0; i < 10000; ++i) {
            out.WriteBuffer(&i, 4);
            expected.append(reinterpret_cast<const char*>(&i), 4);
        }
        EXPECT_EQ(out.GetSize(), 40000);
        out.Flush();
    }
    EXPECT_EQ(test::ReadFile(folder.Path() / "out.zip"), expected);

    TLFNFileStream in(path, kStreamBufferSize, true, fmOpenRead | fmShareDenyWrite);
    EXPECT_FALSE(in.CommitOnDestroy()); // read-only streams are never committed
    // Seeking 8 bytes back from the end lands on the last two integers, 9998 and 9999.
    in.Seek(-8, soEnd);
    uint32_t last[2] = {};
    in.ReadBuffer(last, 8);
    EXPECT_EQ(last[0], 9998u);
    EXPECT_EQ(last[1], 9999u);
    // The open handle yields a valid DOS stamp.
    EXPECT_NE(FileGetDate(in.Handle()), kInvalidDosDateTime);
}

TEST(LFNFileStream, SetSizePreSizesAFreshFile) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("extracted.bin");
    {
        TLFNFileStream out(path, kStreamBufferSize, false, fmCreate);
        // SetSize leaves the position at the new end (100000). The seek back to the start is
        // therefore needed before writing the head, and the file keeps its full length after the
        // flush.
        out.SetSize(100000);
        EXPECT_EQ(out.GetPosition(), 100000);
        out.Seek(0, soBeginning);
        out.WriteBuffer("head", 4);
        out.Flush();
    }
    const std::string bytes = test::ReadFile(folder.Path() / "extracted.bin");
    EXPECT_EQ(bytes.size(), 100000u);
    EXPECT_EQ(bytes.substr(0, 4), "head");
}

TEST(LFNFileStream, CommitOnDestroyOnlyForWrittenStreamsOpenedForWriting) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("f.bin");
    test::WriteFile(folder.Path() / "f.bin", "data");
    // The scoped faults count commit calls. The untouched read-write stream, the reader and the
    // unflagged writer must each make none.
    fault::ScopedFaults faults;
    { TLFNFileStream untouched(path, kStreamBufferSize, true, fmOpenReadWrite); }
    EXPECT_EQ(fault::Calls(fault::Op::Commit), 0);
    {
        TLFNFileStream reader(path, kStreamBufferSize, true, fmOpenRead);
        char c = 0;
        reader.Read(&c, 1);
    }
    EXPECT_EQ(fault::Calls(fault::Op::Commit), 0);
    {
        TLFNFileStream unflagged(path, kStreamBufferSize, false, fmCreate);
        unflagged.WriteBuffer("x", 1);
    }
    EXPECT_EQ(fault::Calls(fault::Op::Commit), 0);
    {
        // Only a flagged stream, opened for writing, that actually wrote commits, and it does so
        // once. fmCreate also truncated the earlier contents, which leaves just "y".
        TLFNFileStream writer(path, kStreamBufferSize, true, fmCreate);
        writer.WriteBuffer("y", 1);
    }
    EXPECT_EQ(fault::Calls(fault::Op::Commit), 1);
    EXPECT_EQ(test::ReadFile(folder.Path() / "f.bin"), "y");
}

// A full disk shows as a short count or a failed flush, never as a silent loss.
TEST(LFNFileStream, FullDiskIsReported) {
    ScratchFolder folder;
    fault::ScopedFaults faults;
    // The disk takes three full buffers plus 100 bytes. The three block writes return full counts.
    fault::LimitWrittenBytes(3 * kStreamBufferSize + 100);
    TLFNFileStream out(folder.SystemPath("full.zip"), kStreamBufferSize, false, fmCreate);
    const std::string block(kStreamBufferSize, 'z');
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(out.Write(block.data(), kStreamBufferSize), kStreamBufferSize);
    }
    // These 200 bytes only fill the buffer. The shortfall of 100 bytes first shows when Flush
    // writes them, and a later full write returns a short count.
    EXPECT_EQ(out.Write(block.data(), 200), 200); // still in the buffer
    EXPECT_THROW(out.Flush(), EWriteError);
    EXPECT_LT(out.Write(block.data(), kStreamBufferSize), kStreamBufferSize);
}

TEST(LFNFileStream, OpenFailuresRaiseFileErrorsAndLeaveNothingOpen) {
    ScratchFolder folder;
    // Opening a missing file for reading throws EFOpenError.
    EXPECT_THROW(TLFNFileStream(folder.SystemPath("none.zip"), kStreamBufferSize, false,
                                fmOpenRead | fmShareDenyWrite),
                 EFOpenError);
    // Creating a file in a missing folder throws EFCreateError instead.
    EXPECT_THROW(
        TLFNFileStream(folder.SystemPath("none\\new.zip"), kStreamBufferSize, false, fmCreate),
        EFCreateError);
    // The failed opens left no handle behind that would keep the folder busy.
    EXPECT_TRUE(CreateDir(folder.SystemPath("none")));
    EXPECT_TRUE(RemoveDir(folder.SystemPath("none")));
}

} // namespace
} // namespace bk
