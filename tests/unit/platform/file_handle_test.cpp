// File handles and TFileStream: open modes, their sharing rules, sizes, errors.
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

TEST(FileHandle, CreateWriteSeekReadAndSize) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("data.bin");
    ScopedFileHandle file(FileCreate(path));
    ASSERT_TRUE(file.IsValid()) << SysErrorMessage(LastOSError());
    EXPECT_EQ(FileWrite(file.Get(), "0123456789", 10), 10);
    // Origin 2 counts from the end and origin 1 from the current position: seeking 0 from the end
    // gives the size 10, then -4 from there gives 10 - 4 = 6.
    EXPECT_EQ(FileSeek(file.Get(), 0, 2), 10);
    EXPECT_EQ(FileSeek(file.Get(), -4, 1), 6);
    char buffer[8] = {};
    // Only four bytes remain after position 6, so a read of eight returns 4 and fills "6789"; the
    // next read, at the end, returns 0 rather than failing.
    EXPECT_EQ(FileRead(file.Get(), buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(FileRead(file.Get(), buffer, 8), 0);
    // An origin other than the ones used here makes the seek fail with -1.
    EXPECT_EQ(FileSeek(file.Get(), 0, 9), -1);

    // Setting the size leaves the file pointer at the new size, also beyond 4 GB.
    const int64_t big = (int64_t{5} << 30) + 3;
    // 5 << 30 plus 3 is 5368709123, past 32 bits, so the size has to travel as a 64-bit value; a
    // seek of 0 from the current position and one from the end both read it back.
    ASSERT_TRUE(FileSetSize(file.Get(), big));
    EXPECT_EQ(FileSeek(file.Get(), 0, 1), big);
    EXPECT_EQ(FileSeek(file.Get(), 0, 2), big);
    // Shrinking to 4 cuts the file back to "0123" and again leaves the pointer at the new size.
    ASSERT_TRUE(FileSetSize(file.Get(), 4));
    EXPECT_EQ(FileSeek(file.Get(), 0, 1), 4);
    EXPECT_TRUE(FileCommit(file.Get()));
    // The handle is closed before the file is read by path, so the check sees the file after
    // commit and close.
    file.Reset();
    EXPECT_EQ(test::ReadFile(folder.Path() / "data.bin"), "0123");
}

// fmCreate on an existing file empties it: the twelve bytes written before are gone and the size
// is 0.
TEST(FileHandle, CreateTruncatesAnExistingFile) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "old.txt", "old contents");
    TFileStream stream(folder.SystemPath("old.txt"), fmCreate);
    EXPECT_EQ(stream.GetSize(), 0);
}

// The sharing rules the archive engine relies on, as both backends keep them between opens
// of this layer.
TEST(FileHandle, SharingRulesOfTheEngineModes) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("shared.zip");
    test::WriteFile(folder.Path() / "shared.zip", "zip");
    {
        // An archive being read (deny write) keeps a writer out but lets readers in.
        TFileStream reader(path, fmOpenRead | fmShareDenyWrite);
        // While a reader denies writing, a create-mode open is refused, and the refusal comes as
        // EFCreateError, the create-side exception.
        EXPECT_THROW(TFileStream(path, fmCreate), EFCreateError);
        // Further readers still get in, whether they deny write or deny nothing.
        EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite));
        EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyNone));
    }
    {
        // A file being written (create mode) is shared with nobody.
        TFileStream writer(path, fmCreate);
        // A create-mode stream shares with nobody: even a reader is refused, here as EFOpenError
        // because it is an open.
        EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite), EFOpenError);
    }
    // Both earlier streams were destroyed at the end of their scopes, so a create succeeds again.
    EXPECT_NO_THROW(TFileStream(path, fmCreate));
}

TEST(FileHandle, OpenErrorsNameTheFileAndTheReason) {
    ScratchFolder folder;
    const std::string missing = folder.SystemPath("missing.txt");
    try {
        TFileStream stream(missing, fmOpenRead | fmShareDenyWrite);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& error) {
        // The message is the fixed prefix with the quoted path, then a reason; the reason must be
        // non-empty and carries no trailing full stop.
        const std::string prefix = "Cannot open file \"" + missing + "\". ";
        EXPECT_EQ(error.Message().substr(0, prefix.size()), prefix);
        EXPECT_GT(error.Message().size(), prefix.size());
        EXPECT_NE(error.Message().back(), '.');
    }
    // Creating below two missing folders must fail; rfind at position 0 checks only that the
    // message starts with the prefix.
    const std::string inMissingFolder = folder.SystemPath("no\\such\\file.txt");
    try {
        TFileStream stream(inMissingFolder, fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message().rfind("Cannot create file \"" + inMissingFolder + "\". ", 0), 0u);
    }
    // A folder is not a file, in either mode.
    EXPECT_FALSE(ScopedFileHandle(FileOpen(folder.SystemPath(), fmOpenRead)).IsValid());
    // FileCreate on a folder's own path also yields an invalid handle.
    EXPECT_FALSE(ScopedFileHandle(FileCreate(folder.SystemPath())).IsValid());
}

TEST(FileHandle, ReadOnlyFilesRefuseWriting) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("locked.txt");
    test::WriteFile(folder.Path() / "locked.txt", "keep");
    // With the read-only attribute set, create, a read-write open and removal all fail, while a
    // shared read open still succeeds.
    ASSERT_TRUE(FileSetAttr(path, faReadOnly));
    EXPECT_FALSE(ScopedFileHandle(FileCreate(path)).IsValid());
    EXPECT_FALSE(ScopedFileHandle(FileOpen(path, fmOpenReadWrite | fmShareDenyNone)).IsValid());
    EXPECT_FALSE(RemoveFile(path));
    ScopedFileHandle reader(FileOpen(path, fmOpenRead | fmShareDenyNone));
    EXPECT_TRUE(reader.IsValid());
    // The reader is closed before the attributes are reset to 0, and the refused attempts must
    // have left the contents as they were.
    reader.Reset();
    ASSERT_TRUE(FileSetAttr(path, 0));
    EXPECT_EQ(test::ReadFile(folder.Path() / "locked.txt"), "keep");
    // Removal succeeds only once the read-only attribute is cleared.
    EXPECT_TRUE(RemoveFile(path));
}

TEST(FileHandle, LastWriteTimeThroughTheHandleAndByPath) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("stamped.txt");
    // 2021-06-15 13:45:58 (seconds stored halved).
    const uint32_t stamp =
        ((2021u - 1980u) << 25) | (6u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 29u;
    {
        TFileStream stream(path, fmCreate);
        // The stamp is set and read back through the open handle before the stream closes.
        ASSERT_TRUE(FileSetDate(stream.Handle(), stamp));
        EXPECT_EQ(FileGetDate(stream.Handle()), stamp);
    }
    // The day field starts at bit 16, so subtracting 1 << 16 lowers the day from 15 to 14 and
    // leaves the other fields as they are.
    const uint32_t other = stamp - (1u << 16); // a day earlier
    ASSERT_TRUE(FileSetDate(path, other));
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    // The date set by path is what a later handle on the same file reports.
    EXPECT_EQ(FileGetDate(stream.Handle()), other);
    // Day 0 is no date.
    EXPECT_FALSE(FileSetDate(path, stamp & ~(0x1Fu << 16)));
}

} // namespace
} // namespace bk
