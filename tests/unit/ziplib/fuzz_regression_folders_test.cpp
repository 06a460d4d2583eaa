// Folder paths found by fuzzing the extraction: creating them must end.
#include "platform/file_system.h"
#include "test_support.h"
#include "ziplib/folders.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

// A folder name ending in a colon once made the walk up to the first existing folder take the
// same path again and again, for ever.
TEST(FuzzRegressionFolders, ANameEndingInAColonEndsTheWalk) {
    for (const char* tail : {"one\\pkg:", "one\\pkg:\\two", "one\\pkg::", "one\\:"}) {
        ScratchFolder folder;
        ForceDirectory(folder.SystemPath(tail));
        // Whether the system takes such a name differs; the levels above it are made anyway.
        EXPECT_TRUE(DirectoryExists(folder.SystemPath("one"))) << tail;
    }
}

} // namespace
} // namespace bk
