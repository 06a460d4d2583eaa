// Putting files into place: renamed on one volume, else copied beside the target.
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

TEST(FileMoves, OnOneVolumeTheSourceIsRenamedOverTheTarget) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "new.zip", "new");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "new");
    EXPECT_EQ(CountEntries(folder), 1); // the source is gone, nothing else is left

    // Without a target it is a plain rename.
    test::WriteFile(folder.Path() / "other", "o");
    MoveOrCopyFile(folder.SystemPath("other"), folder.SystemPath("fresh"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "fresh"), "o");
    EXPECT_EQ(CountEntries(folder), 2);
}

TEST(FileMoves, MoveOrCopyCopiesWhenTheRenameFails) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "new.zip", "new contents");
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    fault::ScopedFaults faults;
    fault::FailNth(fault::Op::Rename, 1); // as across volumes
    MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat"));
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "new contents");
    EXPECT_EQ(test::ReadFile(folder.Path() / "new.zip"), "new contents"); // a copy: source stays
    EXPECT_EQ(CountEntries(folder), 2);
}

TEST(FileMoves, FailedCopyNeverHarmsTheTarget) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    fault::ScopedFaults faults;

    // An empty source moves no bytes: an error, and the target stays.
    test::WriteFile(folder.Path() / "empty.zip", "");
    fault::FailNth(fault::Op::Rename, 1);
    try {
        MoveOrCopyFile(folder.SystemPath("empty.zip"), folder.SystemPath("Bpl.dat"));
        FAIL() << "an empty copy was taken for success";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Error: Could not copy from " + folder.SystemPath("empty.zip") +
                                       " -> " + folder.SystemPath("Bpl.dat"));
    }
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");

    // A missing source.
    faults.Reset();
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("missing"), folder.SystemPath("Bpl.dat")),
                 EFOpenError);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");

    // A read-only target is replaced neither by the rename nor by the copy, which is cleared
    // away again.
    test::WriteFile(folder.Path() / "new.zip", "new");
    ASSERT_TRUE(FileSetAttr(folder.SystemPath("Bpl.dat"), faReadOnly));
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                 EFCreateError);
    FileSetAttr(folder.SystemPath("Bpl.dat"), faArchive);
    EXPECT_EQ(test::ReadFile(folder.Path() / "Bpl.dat"), "old");
    EXPECT_EQ(CountEntries(folder), 3); // Bpl.dat, empty.zip, new.zip
}

// Whatever step of the copy fails (creating, writing, committing or renaming the copy), the
// target keeps its old contents and no partial copy is left behind.
TEST(FileMoves, CopyFailingAtAnyStepKeepsTheTarget) {
    ScratchFolder folder;
    const std::string data(200000, 'n');
    test::WriteFile(folder.Path() / "new.zip", data);
    test::WriteFile(folder.Path() / "Bpl.dat", "old");
    fault::ScopedFaults faults;
    struct Step {
        fault::Op op;
        int nth;
    };
    // The first rename (the source's own) is made to fail throughout, as across volumes; a
    // failing rename from the first on makes the copy's rename into place fail too.
    for (const Step step :
         {Step{fault::Op::Create, 1}, Step{fault::Op::Write, 1}, Step{fault::Op::Write, 3},
          Step{fault::Op::Commit, 1}, Step{fault::Op::Rename, 1}}) {
        faults.Reset();
        if (step.op == fault::Op::Rename) {
            fault::FailFrom(fault::Op::Rename, 1);
        } else {
            fault::FailNth(fault::Op::Rename, 1);
            fault::FailNth(step.op, step.nth);
        }
        EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                     EStreamError)
            << static_cast<int>(step.op) << " #" << step.nth;
        EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old"); // no 200 kB dumps
        EXPECT_EQ(CountEntries(folder), 2);
    }
    faults.Reset();
    fault::FailNth(fault::Op::Rename, 1);
    fault::LimitWrittenBytes(100000);
    EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                 EWriteError);
    EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old"); // no 200 kB dumps
    EXPECT_EQ(CountEntries(folder), 2);
    faults.Reset();
    fault::FailNth(fault::Op::Rename, 1);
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
    fault::ScopedFaults faults;
    for (const int nth : {1, 2, 3}) {
        faults.Reset();
        fault::FailNth(fault::Op::Rename, 1); // as across volumes
        fault::FailNth(fault::Op::Read, nth);
        EXPECT_THROW(MoveOrCopyFile(folder.SystemPath("new.zip"), folder.SystemPath("Bpl.dat")),
                     EReadError)
            << "read " << nth;
        EXPECT_TRUE(test::ReadFile(folder.Path() / "Bpl.dat") == "old") << "read " << nth;
        EXPECT_EQ(CountEntries(folder), 2) << "read " << nth;
    }
}

} // namespace
} // namespace bk
