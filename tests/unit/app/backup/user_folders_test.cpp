// Which recorded user folders a restore rewrites, and the record in Config.dat.
#include "app/backup/user_folders.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// One row of the table: what labels the failure message, saved is the record a backup holds
// (nullopt when it has none), now is the folders found today, and expected is the whole ordered
// list of from/to prefix pairs.
struct RewritesCase {
    const char* what;
    std::optional<UserFolders> saved;
    UserFolders now;
    std::vector<std::pair<std::string, std::string>> expected;
};

// Holds no state; each RewritesCase in the instantiation below runs as its own test.
class UserFolderRewritesTable : public ::testing::TestWithParam<RewritesCase> {};

TEST_P(UserFolderRewritesTable, AsTheTableSays) {
    const RewritesCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> pairs;
    // The result is flattened into plain pairs so that one EXPECT_EQ checks every pair and their
    // order together.
    for (const PrefixPair& pair : UserFolderRewrites(c.saved, c.now)) {
        pairs.emplace_back(pair.from, pair.to);
    }
    EXPECT_EQ(pairs, c.expected) << c.what;
}

// The shared folder, the IDE's user folder, Documents and the profile, in that order, as one
// user's machine recorded them.
const UserFolders kOld = {"C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\37.0",
                          "C:\\Users\\Old\\Documents\\Embarcadero\\Studio\\37.0",
                          "C:\\Users\\Old\\Documents", "C:\\Users\\Old"};

// The cases show the rules: folders equal apart from letter case give no pair; a pair ends each
// side with a backslash; the deeper folders come before the ones above them; and an empty folder
// on either side gives no pair for that folder. In the redirect case the IDE's folder becomes
// D:\OneDrive\Docs\Embarcadero\Studio\37.0, which the Documents pair already yields, so that pair
// stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolderRewritesTable,
    ::testing::Values(
        RewritesCase{"no record", std::nullopt, {"", "", "D:\\Docs", "C:\\Users\\New"}, {}},
        RewritesCase{"the same folders in another letter case",
                     kOld,
                     {"c:\\users\\public\\documents\\embarcadero\\studio\\37.0",
                      "C:\\USERS\\OLD\\Documents\\Embarcadero\\Studio\\37.0",
                      "C:\\Users\\old\\documents", "C:\\users\\old"},
                     {}},
        RewritesCase{"Documents redirected: the IDE's folder below it moves along",
                     kOld,
                     {kOld.commonDir, "D:\\OneDrive\\Docs\\Embarcadero\\Studio\\37.0",
                      "D:\\OneDrive\\Docs", kOld.profile},
                     {{"C:\\Users\\Old\\Documents\\", "D:\\OneDrive\\Docs\\"}}},
        RewritesCase{"another user, Documents elsewhere, the IDE's folder overridden",
                     kOld,
                     {kOld.commonDir, "E:\\Studio", "D:\\Docs", "C:\\Users\\New"},
                     {{"C:\\Users\\Old\\Documents\\Embarcadero\\Studio\\37.0\\", "E:\\Studio\\"},
                      {"C:\\Users\\Old\\Documents\\", "D:\\Docs\\"},
                      {"C:\\Users\\Old\\", "C:\\Users\\New\\"}}},
        RewritesCase{"a folder unknown on either side is left alone",
                     UserFolders{"", "", "C:\\Users\\Old\\Documents", "C:\\Users\\Old"},
                     {"X:\\Common", "X:\\User", "", "C:\\Users\\New"},
                     {{"C:\\Users\\Old\\", "C:\\Users\\New\\"}}}),
    [](const ::testing::TestParamInfo<RewritesCase>& info) {
        // The descriptions hold spaces and punctuation that a test name cannot, so each case is
        // named by its index instead.
        return "Case" + std::to_string(info.index);
    });

TEST(UserFoldersRecord, WrittenBesideTheRootAndAbsentFromAnOlderBackup) {
    test::ScratchFolder folder;
    const BackupSet set(folder.SystemPath("7"), BackupSet::Kind::Installation);
    CreateBackupFolders(BackupFolder(folder.SystemPath("")), set);
    WriteRootPath(set, "C:\\D7\\");
    // Config.dat already exists with a root path but no user folders, as an older backup's would:
    // that reads as no record, not as empty folders.
    EXPECT_FALSE(ReadUserFolders(set).has_value());
    WriteUserFolders(set, {"", "", "C:\\Users\\Old\\Documents\\", "C:\\Users\\Old"});
    const std::optional<UserFolders> read = ReadUserFolders(set);
    ASSERT_TRUE(read.has_value());
    // The trailing backslash written above comes back without it.
    EXPECT_EQ(read->documents, "C:\\Users\\Old\\Documents");
    EXPECT_EQ(read->profile, "C:\\Users\\Old");
    EXPECT_EQ(read->userDir, "");
    // Writing the user folders leaves the root path in the same file untouched.
    EXPECT_EQ(ReadRootPath(set), "C:\\D7\\");
}

} // namespace
} // namespace bk
