// Temporary files: made beside their target, kept over it in one rename or discarded, and the
// whole-file save built on them.
#include "fault_injection.h"
#include "platform/exceptions.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/temp_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

int CountFiles(const ScratchFolder& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) {
        ++count;
    }
    return count;
}

void Put(TempFile& file, const std::string& bytes) {
    file.Open().WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

TEST(TempFile, MadeInTheFolderItsTargetLiesIn) {
    EXPECT_EQ(TempFile::FolderBeside("C:\\D7\\Bpl.dat"), "C:\\D7\\");
    EXPECT_EQ(TempFile::FolderBeside("Bpl.dat"), ".\\");
    // A colon names no folder: a stream of a file on Windows, part of the name on POSIX.
    EXPECT_EQ(TempFile::FolderBeside("sub\\pkg:stream"), "sub\\");
    // Slashes separate folders on Windows too: a folder given as "C:/Tools/Backup".
    EXPECT_EQ(TempFile::FolderBeside("C:/Tools/Backup/Config.dat"), "C:/Tools/Backup/");

    ScratchFolder folder;
    TempFile first = TempFile::Beside(folder.SystemPath("Bpl.dat"));
    TempFile second = TempFile::In(folder.SystemPath() + "\\");
    ASSERT_TRUE(first.Created());
    ASSERT_TRUE(second.Created());
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(first.Path().rfind(folder.SystemPath("BKZ"), 0), 0u) << first.Path();
    EXPECT_TRUE(FileExists(first.Path())); // reserved at once
    EXPECT_FALSE(TempFile::In(folder.SystemPath("missing")).Created());
}

TEST(TempFile, KeptItTakesTheTargetsPlaceWhole) {
    ScratchFolder folder;
    const std::string target = folder.SystemPath("Bpl.dat");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    for (const bool commit : {false, true}) {
        TempFile file = TempFile::Beside(target);
        Put(file, commit ? "committed" : "new");
        // Still open: Keep closes it first, as Windows renames no file open without sharing.
        ASSERT_TRUE(file.Keep(target, commit));
        EXPECT_FALSE(file.Created());
        EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), commit ? "committed" : "new");
        EXPECT_EQ(CountFiles(folder), 1);
    }
}

TEST(TempFile, NotKeptNothingIsLeft) {
    ScratchFolder folder;
    const std::string target = folder.SystemPath("Bpl.dat");
    {
        TempFile file = TempFile::Beside(target);
        Put(file, "dropped");
    }
    {
        TempFile file = TempFile::Beside(target);
        file.Discard();
        EXPECT_FALSE(file.Created());
        EXPECT_FALSE(file.Keep(target)); // nothing left to keep
    }
    {
        TempFile kept = TempFile::Beside(target);
        TempFile moved = std::move(kept);
        EXPECT_FALSE(kept.Created());     // a moved-from object holds nothing
        moved = TempFile::Beside(target); // the file it held goes
        EXPECT_EQ(CountFiles(folder), 1);
    }
    EXPECT_EQ(CountFiles(folder), 0);
}

TEST(TempFile, ATargetItMayNotReplaceStaysAndSoDoesTheFileUntilDiscarded) {
    ScratchFolder folder;
    const std::string target = folder.SystemPath("Bpl.dat");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    ASSERT_TRUE(FileSetAttr(target, faReadOnly));
    {
        TempFile file = TempFile::Beside(target);
        Put(file, "new");
        EXPECT_FALSE(file.Keep(target));
        EXPECT_NE(LastOSError(), 0u);
        EXPECT_TRUE(file.Created());
        EXPECT_EQ(CountFiles(folder), 2);
    }
    FileSetAttr(target, faArchive);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
    EXPECT_EQ(CountFiles(folder), 1);

    // A commit that fails keeps the target too.
    fault::ScopedFaults faults;
    fault::FailNth(fault::Op::Commit, 1);
    TempFile file = TempFile::Beside(target);
    Put(file, "new");
    EXPECT_FALSE(file.Keep(target, true));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
}

TEST(SaveFileReplacing, ReplacesTheFileWholeOrNotAtAll) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("Config.dat");
    SaveFileReplacing(path, "first");
    SaveFileReplacing(path, "second");
    EXPECT_EQ(test::ReadFile(folder.Path() / "Config.dat"), "second");
    EXPECT_EQ(CountFiles(folder), 1);

    const std::string big(3 << 20, 'b'); // written in several pieces
    fault::ScopedFaults faults;
    for (const fault::Op op : {fault::Op::Write, fault::Op::Commit, fault::Op::Rename}) {
        faults.Reset();
        fault::FailNth(op, op == fault::Op::Write ? 2 : 1);
        EXPECT_THROW(SaveFileReplacing(path, big), EWriteError) << static_cast<int>(op);
        EXPECT_EQ(test::ReadFile(folder.Path() / "Config.dat"), "second");
        EXPECT_EQ(CountFiles(folder), 1);
    }
    faults.Reset();
    fault::FailNth(fault::Op::Create, 1);
    EXPECT_THROW(SaveFileReplacing(path, big), EFCreateError);
    EXPECT_EQ(CountFiles(folder), 1);

    faults.Reset();
    ASSERT_TRUE(FileSetAttr(path, faReadOnly));
    EXPECT_THROW(SaveFileReplacing(path, "third"), EFCreateError);
    FileSetAttr(path, faArchive);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Config.dat"), "second");
    EXPECT_EQ(CountFiles(folder), 1);
}

} // namespace
} // namespace bk
