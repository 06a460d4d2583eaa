// The file layer's fault seam: armed calls fail the way the system would, counts are kept.
#include "fault_injection.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

// FailNth fails only the second write. That write returns -1 and leaves an OS error for
// SysErrorMessage. The call count includes the failed call, and the file's contents show it wrote
// nothing.
TEST(FaultInjection, NthCallFailsThenCallsSucceedAgain) {
    ScratchFolder folder;
    fault::ScopedFaults faults;
    fault::FailNth(fault::Op::Write, 2);
    ScopedFileHandle file(FileCreate(folder.SystemPath("f.bin")));
    ASSERT_TRUE(file.IsValid());
    EXPECT_EQ(FileWrite(file.Get(), "ab", 2), 2);
    EXPECT_EQ(FileWrite(file.Get(), "cd", 2), -1);
    EXPECT_FALSE(SysErrorMessage(LastOSError()).empty());
    EXPECT_EQ(FileWrite(file.Get(), "ef", 2), 2);
    EXPECT_EQ(fault::Calls(fault::Op::Write), 3);
    // Closing the handle first means ReadFile sees everything written.
    file.Reset();
    EXPECT_EQ(test::ReadFile(folder.Path() / "f.bin"), "abef");
}

// FailFrom keeps failing every call from the nth on until Reset. Streams turn each failure into
// their own exception type, while the plain functions return false and change nothing on disk.
TEST(FaultInjection, StickyFailuresAndEveryOperation) {
    ScratchFolder folder;
    fault::ScopedFaults faults;
    test::WriteFile(folder.Path() / "a.txt", "a");

    fault::FailFrom(fault::Op::Create, 1);
    EXPECT_THROW(TFileStream(folder.SystemPath("new.txt"), fmCreate), EFCreateError);
    EXPECT_FALSE(ScopedFileHandle(FileCreate(folder.SystemPath("new.txt"))).IsValid());
    EXPECT_FALSE(FileExists(folder.SystemPath("new.txt")));
    faults.Reset();

    fault::FailNth(fault::Op::Open, 1);
    EXPECT_THROW(TFileStream(folder.SystemPath("a.txt"), fmOpenRead), EFOpenError);
    fault::FailNth(fault::Op::Rename, 1);
    EXPECT_FALSE(RenameFile(folder.SystemPath("a.txt"), folder.SystemPath("b.txt")));
    EXPECT_TRUE(FileExists(folder.SystemPath("a.txt")));
    fault::FailNth(fault::Op::Remove, 1);
    EXPECT_FALSE(RemoveFile(folder.SystemPath("a.txt")));
    EXPECT_TRUE(FileExists(folder.SystemPath("a.txt")));
    fault::FailNth(fault::Op::CreateFolder, 1);
    EXPECT_FALSE(CreateDir(folder.SystemPath("d")));
    EXPECT_FALSE(DirectoryExists(folder.SystemPath("d")));

    TFileStream stream(folder.SystemPath("a.txt"), fmOpenReadWrite);
    fault::FailNth(fault::Op::Commit, 1);
    EXPECT_FALSE(FileCommit(stream.Handle()));
    fault::FailNth(fault::Op::SetSize, 1);
    EXPECT_THROW(stream.SetSize(10), EStreamError);
    // The single armed commit failure is used up, so the next commit succeeds.
    EXPECT_TRUE(FileCommit(stream.Handle()));
}

// LimitWrittenBytes(5) lets 3 bytes through, then 2 of the next 4 as a short write, then refuses
// everything with -1, like a full disk.
TEST(FaultInjection, DiskFullTakesWhatFitsThenNothing) {
    ScratchFolder folder;
    fault::ScopedFaults faults;
    ScopedFileHandle file(FileCreate(folder.SystemPath("full.bin")));
    fault::LimitWrittenBytes(5);
    EXPECT_EQ(FileWrite(file.Get(), "abc", 3), 3);
    EXPECT_EQ(FileWrite(file.Get(), "defg", 4), 2);
    EXPECT_EQ(FileWrite(file.Get(), "h", 1), -1);
    file.Reset();
    EXPECT_EQ(test::ReadFile(folder.Path() / "full.bin"), "abcde");
}

} // namespace
} // namespace bk
