// Folder creation with parents, and the message pump.
#include "platform/file_system.h"
#include "platform/message_queue.h"
#include "test_support.h"
#include "ziplib/folders.h"
#include "ziplib/message_pump.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

using test::ScratchFolder;

// The loop runs the whole check twice, once without and once with a trailing backslash. Each run
// uses a fresh scratch folder, so "one" is missing at the start of both runs and all three levels
// must be created from nothing.
TEST(Folders, ForceDirectoryCreatesEveryMissingLevel) {
    for (const std::string tail : {"", "\\"}) {
        ScratchFolder folder;
        const std::string deep = folder.SystemPath("one\\two\\three") + tail;
        EXPECT_FALSE(DirectoryExists(folder.SystemPath("one")));
        ForceDirectory(deep);
        EXPECT_TRUE(DirectoryExists(folder.SystemPath("one")));
        EXPECT_TRUE(DirectoryExists(folder.SystemPath("one\\two")));
        EXPECT_TRUE(DirectoryExists(deep));
        // Everything there: nothing happens.
        ForceDirectory(deep);
        EXPECT_TRUE(DirectoryExists(deep));
    }
}

TEST(Folders, ForceDirectoryWithShortRelativeNames) {
    ScratchFolder folder;
    const std::string before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(folder.SystemPath()));
    // The path is relative, with components of one and two letters, so it resolves against the
    // current folder set just above.
    ForceDirectory("a\\bc\\");
    // The current folder is put back before the check. A failing expectation therefore cannot
    // leave later tests running from the scratch folder.
    SetCurrentFolder(before);
    EXPECT_TRUE(DirectoryExists(folder.SystemPath("a\\bc")));
}

TEST(Folders, ForceDirectoryBelowAFileFailsQuietly) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "file", "x");
    // "file" is a regular file, so no level can be made below it. The call must return without
    // throwing and leave the file as it is, and a file does not count as a directory.
    ForceDirectory(folder.SystemPath("file\\sub"));
    EXPECT_FALSE(DirectoryExists(folder.SystemPath("file\\sub")));
    EXPECT_FALSE(DirectoryExists(folder.SystemPath("file")));
    // An empty path and a bare drive pass simply by returning without an exception.
    ForceDirectory("");
    ForceDirectory("C:");
}

// The queue must start empty. Draining reports true when it met a quit, and the quit is put back
// on the queue. The next DispatchNextMessage therefore returns it with its exit code 3, and after
// that the queue is empty again.
TEST(MessagePump, QuitIsReportedAndPostedAgain) {
    EXPECT_FALSE(DrainMessageQueue());
    PostQuit(3);
    EXPECT_TRUE(DrainMessageQueue());
    int code = 0;
    ASSERT_EQ(DispatchNextMessage(code), PendingMessage::Quit);
    EXPECT_EQ(code, 3);
    EXPECT_FALSE(DrainMessageQueue());
}

} // namespace
} // namespace bk
