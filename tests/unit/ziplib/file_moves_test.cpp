// Putting files into place: rename over a file, move-or-copy, temporary names.
#include "fault_injection.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "test_support.h"
#include "ziplib/file_moves.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

int CountEntries(const ScratchFolder& folder) {
    int count = 0;
    FolderListing listing;
    for (int r = listing.First(folder.SystemPath("*.*"), faAnyFile); r == 0; r = listing.Next()) {
        count += listing.Entry().Name != "." && listing.Entry().Name != ".." ? 1 : 0;
    }
    return count;
}

TEST(FileMoves, RenameOverFileReplacesTheTarget) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "new.zip", "new");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    EXPECT_TRUE(RenameOverFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "new");
    EXPECT_EQ(CountEntries(folder), 1); // no "$$$" left behind

    // Without a target it is a plain rename.
    test::WriteFile(folder.Path() / "other", "o");
    EXPECT_TRUE(RenameOverFile(folder.SystemPath("other"), folder.SystemPath("fresh")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "fresh"), "o");
}

TEST(FileMoves, FailedRenameLeavesBothFiles) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    // The source does not exist: the parked target comes back.
    EXPECT_FALSE(RenameOverFile(folder.SystemPath("missing"), folder.SystemPath("Bpl.dat")));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
    EXPECT_EQ(CountEntries(folder), 1);
    // Another drive: nothing is touched.
    test::WriteFile(folder.Path() / "new.zip", "new");
    EXPECT_FALSE(RenameOverFile("Q:\\elsewhere\\new.zip", folder.SystemPath("Bpl.dat")));
    EXPECT_FALSE(RenameOverFile(folder.SystemPath("new.zip"), "Q:\\Bpl.dat"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
    EXPECT_EQ(test::ReadFile(folder.Path() / "new.zip"), "new");
}

TEST(FileMoves, MoveOrCopyCopiesWhenTheRenameFails) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "new.zip", "new contents");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    // A folder in the way of the parking name makes the rename fail.
    test::WriteFile(folder.Path() / "Bpl.dat$$$" / "blocker", "b");
    MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "new contents");
    EXPECT_EQ(test::ReadFile(folder.Path() / "new.zip"), "new contents"); // a copy: source stays
    EXPECT_EQ(CountEntries(folder), 3);
}

TEST(FileMoves, FailedCopyNeverHarmsTheTarget) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    test::WriteFile(folder.Path() / "Bpl.dat$$$" / "blocker", "b");

    // An empty source moves no bytes: an error, and the target stays.
    test::WriteFile(folder.Path() / "empty.zip", "");
    try {
        MoveOrCopyFile(folder.SystemPath("empty.zip"), folder.SystemPath("Bpl.dat"));
        FAIL() << "an empty copy was taken for success";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Error: Could not copy from " + folder.SystemPath("empty.zip") +
                                       " -> " + folder.SystemPath("Bpl.dat"));
    }
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");

    // A missing source.
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("missing"), folder.SystemPath("Bpl.dat")),
                 EFOpenError);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");

    // A target that cannot be replaced: the copy is cleared away again.
    test::WriteFile(folder.Path() / "new.zip", "new");
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("Bpl.dat"), faReadOnly));
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                 EFCreateError);
    FileSetAttr(folder.SystemPath("Bpl.dat"), faArchive);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
    EXPECT_EQ(CountEntries(folder), 4); // Bpl.dat, the blocker folder, empty.zip, new.zip
}

// Whatever step of the copy fails (creating, writing, committing or renaming the copy), the
// target keeps its old contents and no partial copy is left behind.
TEST(FileMoves, CopyFailingAtAnyStepKeepsTheTarget) {
    ScratchFolder folder;
    const std::string data(200000, 'n');
    test::WriteFile(folder.Path() / "new.zip", data);
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    test::WriteFile(folder.Path() / "Bpl.dat$$$" / "blocker", "b");
    fault::ScopedFaults faults;
    struct Step {
        fault::Op op;
        int nth;
    };
    // Renames: the parking rename fails anyway; the 2nd is the copy's rename into place.
    for (const Step step :
         {Step{fault::Op::Create, 1}, Step{fault::Op::Write, 1}, Step{fault::Op::Write, 3},
          Step{fault::Op::Commit, 1}, Step{fault::Op::Rename, 2}}) {
        faults.Reset();
        fault::FailNth(step.op, step.nth);
        EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                     EStreamError)
            << static_cast<int>(step.op) << " #" << step.nth;
        EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old"); // no 200 kB dumps
        EXPECT_EQ(CountEntries(folder), 3);
    }
    faults.Reset();
    fault::LimitWrittenBytes(100000);
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                 EWriteError);
    EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old"); // no 200 kB dumps
    EXPECT_EQ(CountEntries(folder), 3);
    faults.Reset();
    MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat"));
    EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == data);
}

// A read that fails half-way through the copy is a failure, not the end of the file: a copy
// that stops short must never take the target's place.
TEST(FileMoves, CopyWhoseReadFailsHalfWayKeepsTheTarget) {
    ScratchFolder folder;
    std::string data;
    for (int i = 0; data.size() < 200000; ++i) {
        data += "block " + std::to_string(i) + ";";
    }
    test::WriteFile(folder.Path() / "new.zip", data);
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    test::WriteFile(folder.Path() / "Bpl.dat$$$" / "blocker", "b");
    fault::ScopedFaults faults;
    for (const int nth : {1, 2, 3}) {
        faults.Reset();
        fault::FailNth(fault::Op::Read, nth);
        EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                     EReadError)
            << "read " << nth;
        EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old") << "read " << nth;
        EXPECT_EQ(CountEntries(folder), 3) << "read " << nth;
    }
}

TEST(FileMoves, MakeTempFileName) {
    ScratchFolder folder;
    const std::string first = MakeTempFileName(folder.SystemPath());
    const std::string second = MakeTempFileName(folder.SystemPath() + "\\");
    EXPECT_NE(first, second);
    EXPECT_TRUE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    EXPECT_EQ(first.rfind(folder.SystemPath("BKZ"), 0), 0u) << first;
    EXPECT_THROW(MakeTempFileName(folder.SystemPath("missing")), EFCreateError);
}

} // namespace
} // namespace bk
