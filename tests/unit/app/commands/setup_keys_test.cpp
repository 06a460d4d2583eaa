// The version's other set-up keys (the 64-bit IDE's lists, disabled packages, experts, the IDE's
// variables): saved when they are there, restored as the package list is, old backups unchanged.
#include "florence_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

using test::Log;

const char kFlorenceKey[] = "Software\\Embarcadero\\BDS\\37.0";

std::string Key(const std::string& name) {
    return std::string(kFlorenceKey) + "\\" + name;
}

// Only the lines of the registry steps, in order.
Log RegistrySteps(const Log& log) {
    Log steps;
    for (const std::string& line : log) {
        if (line.rfind("ExportRegKey ", 0) == 0 || line.rfind("ReplaceRootPath ", 0) == 0 ||
            line.rfind("Import ", 0) == 0) {
            steps.push_back(line);
        }
    }
    return steps;
}

using SetupKeys = test::FlorenceCommands;

// Florence with its package folders alone, no folder of compiled units or headers: the tests
// that follow where each platform's packages go count the archive jobs.
TDelphiItem PackageFoldersOnly(TDelphiItem item) {
    item.SetDcpPath("");
    item.SetDcpPath64("");
    item.SetHppPath("");
    item.SetHppPath64("");
    return item;
}

TEST_F(SetupKeys, ABackupSavesEachKeyThatIsThereIntoItsOwnFileAndNoOther) {
    // Both IDEs, no disabled package in the 64-bit one, no experts in either.
    services.existingKeys = {Key("Known Packages x64"),
                             Key("Disabled Packages"),
                             Key("Environment Variables"),
                             Key("Environment Variables x64"),
                             Key("Known IDE Packages"),
                             Key("Known IDE Packages x64"),
                             Key("C++\\Paths")};
    const CommandReport report = commands.commands().Backup(ListedSelection({&florence}), progress);
    EXPECT_TRUE(report.Complete());
    const std::string staging = backup + "Staging\\";
    EXPECT_EQ(
        RegistrySteps(log),
        (Log{"ExportRegKey " + Key("Known Packages") + " " + staging + "KnownPackages.reg",
             "ExportRegKey " + Key("Library") + " " + staging + "SearchPath.reg",
             "ExportRegKey " + Key("Known Packages x64") + " " + staging + "KnownPackages64.reg",
             "ExportRegKey " + Key("Disabled Packages") + " " + staging + "DisabledPackages.reg",
             "ExportRegKey " + Key("Environment Variables") + " " + staging +
                 "EnvironmentVariables.reg",
             "ExportRegKey " + Key("Environment Variables x64") + " " + staging +
                 "EnvironmentVariables64.reg",
             "ExportRegKey " + Key("C++\\Paths") + " " + staging + "CppPaths.reg"}));
    // Each list is saved for a restore to replace it whole; the library and the C++ paths are
    // imported over.
    EXPECT_EQ(services.keysReplacedWhole,
              (std::set<std::string>{Key("Known Packages"), Key("Known Packages x64"),
                                     Key("Disabled Packages"), Key("Environment Variables"),
                                     Key("Environment Variables x64")}));
    const std::vector<std::string> lines = commands.LogLines();
    const auto logged = [&](const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(logged("完成，导出到 " + backup + "EnvironmentVariables64.reg"));
}

TEST_F(SetupKeys, AnUnreadableKeyLeavesTheEarlierBackupWhole) {
    services.existingKeys = {Key("Experts")};
    services.unreadableKeys = {Key("Experts")};
    const CommandReport report = commands.commands().Backup(ListedSelection({&florence}), progress);
    EXPECT_FALSE(report.Complete());
    EXPECT_NE(std::find(log.begin(), log.end(), "DiscardStaging " + backup + "Staging\\"),
              log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "CommitStaging BDS37.0"), log.end());
}

TEST_F(SetupKeys, ARestoreRewritesAndImportsEachSavedListAfterTheLibrary) {
    services.rootPaths["BDS37.0"] = "D:\\Old\\Studio\\37.0\\";
    services.existingFiles = {backup + "KnownPackages64.reg", backup + "Experts.reg",
                              backup + "DisabledPackages64.reg", backup + "CppPaths.reg"};
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_TRUE(report.Complete());
    const std::string rewrite =
        " D:\\Old\\Studio\\37.0\\ C:\\Program Files (x86)\\Embarcadero\\Studio\\37.0\\";
    EXPECT_EQ(RegistrySteps(log),
              (Log{
                  "ReplaceRootPath " + backup + "KnownPackages.reg" + rewrite,
                  "Import C:\\Temp\\BKR1.reg",
                  "ReplaceRootPath " + backup + "SearchPath.reg  ",
                  "Import C:\\Temp\\BKR2.reg",
                  "ReplaceRootPath " + backup + "KnownPackages64.reg" + rewrite,
                  "Import C:\\Temp\\BKR3.reg",
                  "ReplaceRootPath " + backup + "DisabledPackages64.reg" + rewrite,
                  "Import C:\\Temp\\BKR4.reg",
                  "ReplaceRootPath " + backup + "Experts.reg" + rewrite,
                  "Import C:\\Temp\\BKR5.reg",
                  "ReplaceRootPath " + backup + "CppPaths.reg" + rewrite,
                  "Import C:\\Temp\\BKR6.reg",
              }));
}

// A backup written before these keys were saved holds none of their files: the restore is the
// one it always was, and creates no key.
TEST_F(SetupKeys, AnOlderBackupRestoresAsBefore) {
    services.rootPaths["BDS37.0"] = "D:\\Old\\Studio\\37.0\\";
    services.existingKeys = {Key("Experts"), Key("Known Packages x64")};
    commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_EQ(RegistrySteps(log),
              (Log{"ReplaceRootPath " + backup +
                       "KnownPackages.reg D:\\Old\\Studio\\37.0\\ C:\\Program Files "
                       "(x86)\\Embarcadero\\Studio\\37.0\\",
                   "Import C:\\Temp\\BKR1.reg", "ReplaceRootPath " + backup + "SearchPath.reg  ",
                   "Import C:\\Temp\\BKR2.reg"}));
}

// The Win32 and the Win64 builds of one package carry one file name (the fake folders both list
// a.bpl and b.bpl): each platform's files go to an archive of their own and back to the folder
// that platform's library names.
TEST_F(SetupKeys, EachPlatformsPackagesKeepToTheirOwnArchiveAndFolder) {
    const TDelphiItem packages = PackageFoldersOnly(florence);
    commands.commands().Backup(ListedSelection({&packages}), progress);
    ASSERT_EQ(services.jobs.size(), 3u);
    EXPECT_EQ(services.jobs[0].archive, backup + "Staging\\Bpl.dat");
    EXPECT_EQ(services.jobs[0].folder, florence.BplPath());
    EXPECT_EQ(services.jobs[1].archive, backup + "Staging\\Bpl64.dat");
    EXPECT_EQ(services.jobs[1].folder, florence.BplPath64());
    EXPECT_EQ(services.jobs[1].files,
              florence.BplPath64() + "a.bpl\r\n" + florence.BplPath64() + "b.bpl\r\n");

    services.jobs.clear();
    // Restored on a machine whose Win64 library names another folder.
    TDelphiItem elsewhere = packages;
    elsewhere.SetBplPath64("D:\\Bpl64\\");
    services.existingFiles = {backup + "Bpl64.dat"};
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&elsewhere}), progress);
    EXPECT_TRUE(report.Complete());
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, backup + "Bpl.dat");
    EXPECT_EQ(services.jobs[0].folder, florence.BplPath());
    EXPECT_EQ(services.jobs[1].archive, backup + "Bpl64.dat");
    EXPECT_EQ(services.jobs[1].folder, "D:\\Bpl64\\");
}

// A setting whose $(NAME) nothing gives a value names no folder: that platform's step fails
// naming it, the other platform's and the keys' steps go on.
TEST_F(SetupKeys, AnUnexpandedNameFailsThatPlatformsStepOnly) {
    TDelphiItem item = PackageFoldersOnly(florence);
    item.SetBplPath64("C:\\Bpl\\Win64\\$(Config)\\");
    const CommandReport backedUp = commands.commands().Backup(ListedSelection({&item}), progress);
    ASSERT_EQ(backedUp.Failures().size(), 1u);
    EXPECT_NE(backedUp.Failures()[0].find("$(Config)"), std::string::npos);
    // The Win32 packages, then the system folder's.
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].folder, florence.BplPath());
    EXPECT_EQ(services.jobs[1].folder, "C:\\Windows\\SysWOW64\\");
    EXPECT_NE(std::find(log.begin(), log.end(), "CommitStaging BDS37.0"), log.end());

    services.jobs.clear();
    log.clear();
    services.existingFiles = {backup + "Bpl64.dat"};
    item.SetBplPath("C:\\Bpl\\$(Platform)\\");
    item.SetBplPath64(florence.BplPath64());
    const CommandReport restored = commands.commands().Restore(ListedSelection({&item}), progress);
    ASSERT_EQ(restored.Failures().size(), 1u);
    EXPECT_NE(restored.Failures()[0].find("$(Platform)"), std::string::npos);
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].folder, florence.BplPath64());
    EXPECT_NE(std::find(log.begin(), log.end(), "ReplaceRootPath " + backup + "SearchPath.reg  "),
              log.end());
}

// A setting that starts with such a name is no full path either; the name is what to mend.
TEST_F(SetupKeys, AnUnexpandedNameAtTheStartIsNamedAsSuch) {
    TDelphiItem item = florence;
    item.SetBplPath64("$(NOSUCHVAR)\\Bpl\\Win64\\");
    services.existingFiles = {backup + "Bpl64.dat"};
    const CommandReport restored = commands.commands().Restore(ListedSelection({&item}), progress);
    ASSERT_EQ(restored.Failures().size(), 1u);
    EXPECT_EQ(restored.Failures()[0],
              "Delphi 13 Florence的包文件夹设置含有无法展开的名称（“$(NOSUCHVAR)"
              "\\Bpl\\Win64\\”），未处理该平台的包文件");
}

// An installation whose Win64 library names no folder: its backup has no Win64 archive and no
// failure; a restore of a backup that has one fails that step naming the setting.
TEST_F(SetupKeys, WithoutAWin64FolderABackupLeavesItOutAndARestoreNamesTheSetting) {
    TDelphiItem item = PackageFoldersOnly(florence);
    item.SetBplPath64("");
    const CommandReport backedUp = commands.commands().Backup(ListedSelection({&item}), progress);
    EXPECT_TRUE(backedUp.Failures().empty());
    // The Win32 packages, then the system folder's.
    ASSERT_EQ(services.jobs.size(), 2u);
    EXPECT_EQ(services.jobs[0].archive, backup + "Staging\\Bpl.dat");

    services.jobs.clear();
    services.existingFiles = {backup + "Bpl64.dat"};
    const CommandReport restored = commands.commands().Restore(ListedSelection({&item}), progress);
    EXPECT_EQ(
        restored.Failures(),
        std::vector<std::string>{"Delphi 13 Florence的包文件夹不是完整路径（“Library\\Win64”）"
                                 "，未处理其包文件"});
    ASSERT_EQ(services.jobs.size(), 1u);
    EXPECT_EQ(services.jobs[0].archive, backup + "Bpl.dat");
}

// The IDE would bring its old lists back from EnvOptions.proj: after the keys, the restore sets
// the flag that makes it read the registry (2007 on); Delphi 7 has no such flag.
TEST_F(SetupKeys, ARestoreTellsTheIdeToRefreshItsSettings) {
    TDelphiItem item = florence;
    item.SetGlobalsKey(std::string(kFlorenceKey) + "\\Globals");
    const TDelphiItem d7 = test::Delphi7();
    commands.commands().Restore(ListedSelection({&item, &d7}), progress);
    const auto at = [&](const std::string& line) {
        return std::find(log.begin(), log.end(), line) - log.begin();
    };
    const auto flag = at("WriteString " + Key("Globals") + " ForceEnvOptionsUpdate=1");
    ASSERT_LT(flag, static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_LT(at("ReplaceRootPath " + backup + "SearchPath.reg  "), flag);
    EXPECT_LT(flag, at("extract " + backup + "Bpl.dat"));
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.rfind("WriteString", 0) == 0; }),
        1);
}

} // namespace
} // namespace bk
