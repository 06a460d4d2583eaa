// The backup folder of a command: the path made full, the choice between /backupdir,
// BOKARIN_BACKUP and the program's own, and the folder made and tried before a command.
#include "app/cli/backup_folder_choice.h"
#include "app/cli/command_program.h"
#include "app/cli/json_writer.h"
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

// One row of the table: a folder as typed, the current folder it is read against, and the full
// path FullFolderPath must return; each non-empty expected path ends in a backslash, and an empty
// one means the path cannot be made full.
struct PathCase {
    std::string path;
    std::string current;
    std::string full;
};

// Example: "..\\B" in "C:\\Work\\Sub" climbs to C:\\Work and adds B, giving "C:\\Work\\B\\"; the
// C:/a/./b/../c// row shows "." and doubled separators dropping out and forward slashes turning
// into backslashes; a share counts as part of the root.
const PathCase kPaths[] = {
    {"D:\\Backups", "C:\\Work", "D:\\Backups\\"},
    {"D:\\Backups\\", "C:\\Work", "D:\\Backups\\"},
    {"B", "C:\\Work", "C:\\Work\\B\\"},
    {"B\\C", "C:\\", "C:\\B\\C\\"},
    {".\\B", "C:\\Work\\", "C:\\Work\\B\\"},
    {"..\\B", "C:\\Work\\Sub", "C:\\Work\\B\\"},
    {"\\B", "C:\\Work", "C:\\B\\"},
    {"C:/a/./b/../c//", "C:\\Work", "C:\\a\\c\\"},
    // Never above the root.
    {"C:\\..\\..\\x", "C:\\Work", "C:\\x\\"},
    {"..\\..\\..", "C:\\Work", "C:\\"},
    {"\\\\server\\share\\x\\..\\..\\y", "C:\\Work", "\\\\server\\share\\y\\"},
    {"\\B", "\\\\server\\share\\Work", "\\\\server\\share\\B\\"},
    {"B", "\\\\server\\share", "\\\\server\\share\\B\\"},
    // Relative to another drive's current folder: unknown.
    {"D:B", "C:\\Work", ""},
};

class FullFolderPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(FullFolderPathTest, ResolvesAgainstTheCurrentFolder) {
    const PathCase& c = GetParam();
    // The input and current folder are streamed so a failing row names itself.
    EXPECT_EQ(FullFolderPath(c.path, c.current), c.full) << c.path << " in " << c.current;
}

// ValuesIn makes one test per row of kPaths.
INSTANTIATE_TEST_SUITE_P(Cases, FullFolderPathTest, testing::ValuesIn(kPaths));

// Saves and clears the variable before each test, so a choice with no name falls back to the
// program's folder, and puts it back afterwards; scratch_ gives each test its own folders.
class BackupFolderChoice : public testing::Test {
protected:
    void SetUp() override {
        saved_ = GetEnvVariable(kBackupFolderVariable);
        UnsetEnvVariable(kBackupFolderVariable);
    }
    void TearDown() override {
        // An empty saved value is taken as unset, so a variable that was set but empty comes back
        // unset.
        if (saved_.empty()) {
            UnsetEnvVariable(kBackupFolderVariable);
        } else {
            SetEnvVariable(kBackupFolderVariable, saved_);
        }
    }
    std::string saved_;
    test::ScratchFolder scratch_;
};

TEST_F(BackupFolderChoice, NamedThenEnvironmentThenBesideTheProgram) {
    // With no name and no variable, the folder beside the program is chosen.
    EXPECT_EQ(ChooseBackupFolder("").Root(), BackupFolder::BesideProgram().Root());
    const std::string fromEnvironment = scratch_.SystemPath("env") + "\\";
    // ASSERT stops the test here, so the later checks never run with the variable unset.
    ASSERT_TRUE(SetEnvVariable(kBackupFolderVariable, fromEnvironment));
    EXPECT_EQ(ChooseBackupFolder("").Root(), fromEnvironment);
    const std::string named = scratch_.SystemPath("named") + "\\";
    // A named folder wins even though the variable is still set.
    EXPECT_EQ(ChooseBackupFolder(named).Root(), named);
    // A relative name is taken from the current folder, and the lock and the log go with it.
    const BackupFolder relative = ChooseBackupFolder("rel");
    // WithTrailingBackslash adds the separator only where the current folder lacks one, so "rel"
    // in C:\\X gives C:\\X\\rel\\.
    EXPECT_EQ(relative.Root(), WithTrailingBackslash(CurrentFolder()) + "rel\\");
    EXPECT_EQ(relative.LogFile(), relative.Root() + "Bokarin.log");
    // The lock name follows the root alone: a BackupFolder built straight from the same root gives
    // the same name.
    EXPECT_EQ(relative.LockName(), BackupFolder(relative.Root()).LockName());
    EXPECT_NE(relative.LockName(), BackupFolder::BesideProgram().LockName());
}

// Every JSON document names the backup folder, the usage's too: the folder the same command line
// would use, chosen only (neither made nor tried).
TEST_F(BackupFolderChoice, TheUsageDocumentNamesTheFolderTheCommandLineWouldUse) {
    std::vector<std::string> printed;
    // Clears printed first, so each call sees only its own lines, and returns the usage's exit
    // code.
    const auto usage = [&printed](const std::vector<std::string>& arguments) {
        printed.clear();
        return PrintProgramUsage(ParseCommandLine(arguments), CliProgram::Console,
                                 [&printed](const std::string& line) { printed.push_back(line); });
    };
    // The expected start of the JSON line; rfind(prefix, 0) == 0 below checks that the line starts
    // with it.
    const auto head = [](int exitCode, const std::string& folder) {
        return "{\"command\":\"help\",\"exitCode\":" + std::to_string(exitCode) +
               ",\"backupFolder\":" + JsonQuoted(AnsiToUtf8(folder)) + ",\"messages\":[],";
    };
    // An unknown option exits 64 and still prints one JSON line, naming the program's folder since
    // no variable is set.
    EXPECT_EQ(usage({"/frobnicate", "/json"}), 64);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind(head(64, BackupFolder::BesideProgram().Root()), 0), 0u)
        << printed[0];

    const std::string fromEnvironment = scratch_.SystemPath("env") + "\\";
    ASSERT_TRUE(SetEnvVariable(kBackupFolderVariable, fromEnvironment));
    EXPECT_EQ(usage({"/?", "/json"}), 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind(head(0, fromEnvironment), 0), 0u) << printed[0];
    const std::string named = scratch_.SystemPath("named") + "\\";
    EXPECT_EQ(usage({"/help", "/backupdir", named, "/json"}), 0);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind(head(0, named), 0), 0u) << printed[0];
    // The usage only chooses: neither the named folder nor the variable's folder is made.
    EXPECT_FALSE(DirectoryExists(named));
    EXPECT_FALSE(DirectoryExists(fromEnvironment));

    // As lines: the reason, then the usage text, as before.
    EXPECT_EQ(usage({"/frobnicate"}), 64);
    // In text mode the reason comes first, then the usage text from its first line.
    ASSERT_GT(printed.size(), 2u);
    EXPECT_EQ(printed[0], "未知的命令：/frobnicate");
    EXPECT_EQ(printed[1], UsageLines(CliProgram::Console).front());
}

TEST_F(BackupFolderChoice, PrepareMakesEveryMissingFolderAndTriesWriting) {
    // Three levels, none of which exists yet.
    const std::string root = scratch_.SystemPath("a\\b\\c") + "\\";
    // An empty string means the folder is ready.
    EXPECT_EQ(PrepareBackupFolder(BackupFolder(root)), "");
    EXPECT_TRUE(DirectoryExists(root));
    // The probe file is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path() / "a" / "b" / "c"));
    // A folder that already exists passes too.
    EXPECT_EQ(PrepareBackupFolder(BackupFolder(root)), "");
}

TEST_F(BackupFolderChoice, PrepareNamesTheFolderThatCannotBeMadeAndWhy) {
    // A plain file sits where a folder should be, so neither the file's path nor a folder below it
    // can be made.
    test::WriteFile(scratch_.Path() / "file", "not a folder");
    for (const std::string& root :
         {scratch_.SystemPath("file") + "\\", scratch_.SystemPath("file") + "\\below\\"}) {
        const std::string problem = PrepareBackupFolder(BackupFolder(root));
        EXPECT_EQ(problem.rfind("无法使用备份文件夹 " + root + "：", 0), 0u) << problem;
        // The system's reason follows.
        EXPECT_GT(problem.size(), std::string("无法使用备份文件夹 " + root + "：").size())
            << problem;
    }
    // "D:rel" is drive-relative, so the message says it is not a full path.
    const std::string relative = PrepareBackupFolder(BackupFolder("D:rel"));
    EXPECT_NE(relative.find("不是完整路径"), std::string::npos) << relative;
}

} // namespace
} // namespace bk
