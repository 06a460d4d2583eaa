// What a restore leaves missing on this machine: registered packages without their file, the
// runtime packages they import that the IDE will not find, and the GetIt packages the backed-up
// machine had. Named after a restore and by /diff, counted by /list, never a change, and GetIt's
// own record never written.
#include "florence_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MissingAfterRestore : public test::FlorenceCommands {
protected:
    bool Logged(const std::string& prefix) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    const std::vector<GetItPackage> getIt = {{"VCLStyles-Pack-1.0", "VCL Styles Pack", "1.0"},
                                             {"Skia4Delphi-6.1", "Skia4Delphi", "6.1"},
                                             {"NoName-2", "", ""}};
};

TEST_F(MissingAfterRestore, ABackupKeepsTheListOfGetItPackagesOnlyWhenThereAreAny) {
    commands.commands().Backup(ListedSelection({&florence}), progress);
    EXPECT_FALSE(Logged("WriteGetItList"));

    services.installedGetIt["BDS37.0"] = getIt;
    const CommandReport report = commands.commands().Backup(ListedSelection({&florence}), progress);
    EXPECT_TRUE(report.Complete());
    // Written with the set's other new files, which take their places together.
    EXPECT_EQ(services.getItLists[backup + "Staging\\GetIt.ini"].size(), 3u);
    const std::vector<std::string> lines = commands.LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return Mentions(line, backup + "GetIt.ini | 完成，3 个GetIt包");
    }));
}

TEST_F(MissingAfterRestore, ARestoreNamesWhatItsListsRegisterAndThisMachineLacks) {
    services.missingPackages["BDS37.0"] = {"C:\\Vendor\\Bpl\\dclVendor.bpl",
                                           "C:\\Vendor\\Bpl\\Win64\\dclVendor.bpl"};
    services.existingFiles = {backup + "GetIt.ini"};
    services.getItLists[backup + "GetIt.ini"] = getIt;
    // One is installed here, its id spelt in another case.
    services.installedGetIt["BDS37.0"] = {{"skia4delphi-6.1", "Skia4Delphi", "6.1"}};

    const CommandReport report =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    // Imported all the same: the user may install the files later. Done, with a warning.
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Warning);
    EXPECT_TRUE(Logged("Import C:\\Temp\\BKR1.reg"));
    ASSERT_EQ(report.Notices().size(), 2u);
    EXPECT_EQ(report.Notices()[0],
              "Delphi 13 Florence：以下已注册的包在本机上没有文件，Delphi启动时将无法加载："
              "\n  C:\\Vendor\\Bpl\\dclVendor.bpl\n  C:\\Vendor\\Bpl\\Win64\\dclVendor.bpl");
    EXPECT_TRUE(Mentions(report.Notices()[1], "\n  GetItCmd -i=VCLStyles-Pack-1.0;NoName-2\n  VCL "
                                              "Styles Pack 1.0 (VCLStyles-Pack-1.0)\n  NoName-2"));
    EXPECT_FALSE(Mentions(report.Notices()[1], "Skia"));
    EXPECT_TRUE(Mentions(report.ClosingText(), "GetItCmd -i=VCLStyles-Pack-1.0;NoName-2"));
    // GetIt's record is the IDE's: nothing of it is imported or written.
    for (const std::string& line : log) {
        EXPECT_FALSE(Mentions(line, "GetIt.ini") && line.rfind("Import", 0) == 0) << line;
        EXPECT_FALSE(Mentions(line, "CatalogRepository")) << line;
    }
}

// The list lies in the backup folder: an id not of the catalogue's form never reaches the line
// the user is told to run, and is named visibly instead; with none readable there is no line.
TEST_F(MissingAfterRestore, AnIdNotOfTheCataloguesFormIsNamedAndLeftOutOfTheCommand) {
    services.existingFiles = {backup + "GetIt.ini"};
    services.getItLists[backup + "GetIt.ini"] = {{"Good-1", "Good", "1"},
                                                 {"X & calc\x1b[2J", "Evil\x1b]0;x", "2"}};
    CommandReport report = commands.commands().Restore(ListedSelection({&florence}), progress);
    ASSERT_EQ(report.Notices().size(), 1u);
    EXPECT_TRUE(Mentions(report.Notices()[0],
                         "\n  GetItCmd -i=Good-1\n  GetIt 包标识无法读取，未写入安装命令："
                         "Evil\\x1B]0;x 2 (X\\x20\\x26\\x20calc\\x1B\\x5B2J)\n  Good 1 (Good-1)"))
        << report.Notices()[0];
    for (const std::string& line : commands.LogLines()) {
        EXPECT_FALSE(Mentions(line, "\x1b")) << line;
    }

    services.getItLists[backup + "GetIt.ini"] = {{"X & calc", "", ""}};
    report = commands.commands().Restore(ListedSelection({&florence}), progress);
    ASSERT_EQ(report.Notices().size(), 1u);
    EXPECT_FALSE(Mentions(report.Notices()[0], "GetItCmd")) << report.Notices()[0];
    EXPECT_TRUE(Mentions(report.Notices()[0], "未写入安装命令：X\\x20\\x26\\x20calc"))
        << report.Notices()[0];
}

// A message box taller than the screen shows nothing: the notice names the first ten and counts
// the rest, the log names every one.
TEST_F(MissingAfterRestore, ManyMissingAreCountedInTheNoticeAndEachLogged) {
    std::vector<std::string>& missing = services.missingPackages["BDS37.0"];
    for (int i = 1; i <= 12; ++i) {
        missing.push_back("C:\\Vendor\\Bpl\\dcl" + std::to_string(i) + ".bpl");
    }
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    ASSERT_EQ(report.Notices().size(), 1u);
    const std::string& notice = report.Notices()[0];
    EXPECT_TRUE(Mentions(notice, "\n  C:\\Vendor\\Bpl\\dcl10.bpl\n  …另有2个（日志中列出了全部）"))
        << notice;
    EXPECT_FALSE(Mentions(notice, "dcl11.bpl")) << notice;
    const std::vector<std::string> lines = commands.LogLines();
    for (const std::string& path : missing) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return Mentions(line, " | " + path + " | 注意：已注册，但本机上没有此文件");
        })) << path;
    }
}

// Without a root the lists are not imported, and $(BDS) names nothing: no packages are said to
// be missing then, only the root.
TEST_F(MissingAfterRestore, AnUnknownRootNamesNoPackages) {
    TDelphiItem rootless = florence;
    rootless.SetAppPath("");
    services.rootPaths["BDS37.0"] = "D:\\Old\\Studio\\37.0\\";
    services.missingPackages["BDS37.0"] = {"$(BDS)\\bin\\dclstd370.bpl"};
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&rootless}), progress);
    EXPECT_TRUE(report.Notices().empty());
    ASSERT_FALSE(report.Failures().empty());
    EXPECT_TRUE(Mentions(report.Failures()[0], "的安装目录未知")) << report.Failures()[0];
}

TEST_F(MissingAfterRestore, NothingMissingMeansThePlainCompletion) {
    services.existingFiles = {backup + "GetIt.ini"};
    services.getItLists[backup + "GetIt.ini"] = getIt;
    services.installedGetIt["BDS37.0"] = getIt;
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_TRUE(report.Notices().empty());
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Information);
}

TEST_F(MissingAfterRestore, DiffNamesThemAfterTheChangesWithoutCountingThem) {
    services.restoreChanges["BDS37.0"] = {
        "注册包 添加 C:\\Vendor\\Bpl\\dclVendor.bpl = \"Vendor\""};
    services.restoreFindings["BDS37.0"] = {"注册包 缺少文件 C:\\Vendor\\Bpl\\dclVendor.bpl",
                                           "GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1"};
    const CommandReport diff = commands.commands().Diff(florence);
    EXPECT_EQ(diff.Lines(), (std::vector<std::string>{
                                "Delphi 13 Florence：",
                                "  注册包 添加 C:\\Vendor\\Bpl\\dclVendor.bpl = \"Vendor\"",
                                "  注册包 缺少文件 C:\\Vendor\\Bpl\\dclVendor.bpl",
                                "  GetIt 安装命令：GetItCmd -i=Skia4Delphi-6.1",
                                "系统文件夹：还原不会更改任何内容",
                            }));
    EXPECT_EQ(diff.Changes().size(), 1u);
    ASSERT_EQ(diff.Findings().size(), 2u);
    EXPECT_EQ(diff.Findings()[1].owner, "Delphi 13 Florence");

    // A restore that would change nothing changes nothing, whatever it would leave missing.
    services.restoreChanges["BDS37.0"] = {};
    const CommandReport preview = commands.commands().Preview(ListedSelection({&florence}));
    EXPECT_TRUE(preview.Lines().empty());
}

TEST_F(MissingAfterRestore, ListCountsTheRegisteredPackagesWithoutTheirFile) {
    services.missingPackages["BDS37.0"] = {"C:\\A.bpl", "C:\\B.bpl"};
    const CommandReport report = commands.commands().List(ListedSelection({&florence}));
    const std::vector<std::string>& lines = report.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "  缺少文件的注册包：2");
    EXPECT_EQ(lines[lines.size() - 2], "  缺少的运行时包：0");
    EXPECT_EQ(lines.back(), "  备份：无");
    ASSERT_EQ(report.Installations().size(), 1u);
    EXPECT_EQ(report.Installations()[0].missingPackages, 2);
    EXPECT_FALSE(report.Installations()[0].backupExists);
}

// The runtime packages the registered packages need and the IDE will not find: one line each,
// naming the packages that need it, the 64-bit IDE's marked; the log names each package.
TEST_F(MissingAfterRestore, ARestoreNamesTheRuntimePackagesTheIdeWillNotFind) {
    const std::string bpl = florence.BplPath();
    services.missingRuntime["BDS37.0"] = {
        {TPlatform::Win32, "SynEdit_R.bpl", {bpl + "SynEditDD.bpl", bpl + "SynEditDD2.bpl"}},
        {TPlatform::Win64, "SynEdit_R.bpl", {florence.BplPath64() + "SynEditDD.bpl"}}};
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(report.ClosingIcon(), MessageIcon::Warning);
    ASSERT_EQ(report.Notices().size(), 1u);
    EXPECT_EQ(report.Notices()[0],
              "Delphi 13 Florence：以下运行时包在本机上找不到，需要它们的已注册包在Delphi启动时将无"
              "法加载：\n  SynEdit_R.bpl（SynEditDD.bpl、SynEditDD2.bpl 需要）\n  64位IDE：SynEdit_"
              "R.bpl（SynEditDD.bpl 需要）");
    const std::vector<std::string> lines = commands.LogLines();
    for (const std::string& package :
         {bpl + "SynEditDD.bpl", bpl + "SynEditDD2.bpl", florence.BplPath64() + "SynEditDD.bpl"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return Mentions(line,
                            " | restore | Delphi 13 Florence | " + package +
                                " | 注意：需要运行时包 SynEdit_R.bpl，但Delphi加载此包时找不到它");
        })) << package;
    }
}

// The system folder's archive is extracted after the installations: what it holds is back by
// the end of the restore, unless its step is left out for lack of rights. An unknown root checks
// nothing.
TEST_F(MissingAfterRestore, TheSystemFoldersArchiveCountsAsBackWhenItsStepWillRun) {
    const std::string systemArchive = std::string(test::kFakeBackupRoot) + "System32Bpl.dat";
    commands.commands().Restore(ListedSelection({&florence}), progress);
    services.existingFiles = {systemArchive};
    commands.commands().Restore(ListedSelection({&florence}), progress);
    commands.commands().SetSystemFolderWritable(false);
    commands.commands().Restore(ListedSelection({&florence}), progress);
    EXPECT_EQ(services.systemArchivesComingBack, (std::vector<std::string>{"", systemArchive, ""}));

    TDelphiItem rootless = florence;
    rootless.SetAppPath("");
    services.missingRuntime["BDS37.0"] = {{TPlatform::Win32, "rtl370.bpl", {"C:\\A.bpl"}}};
    const CommandReport report =
        commands.commands().Restore(ListedSelection({&rootless}), progress);
    EXPECT_EQ(services.systemArchivesComingBack.size(), 3u);
    EXPECT_TRUE(report.Notices().empty());
}

// A package that cannot be read is named in the log and nowhere else, and each file is read once
// per command, however many installations register it.
TEST_F(MissingAfterRestore, ADamagedPackageIsLoggedOncePerCommandAndNotNamed) {
    TDelphiItem custom = florence;
    custom.SetDelphiName("Delphi 13 Florence (-r Demo)");
    const std::string damaged = florence.BplPath() + "dclDamaged.bpl";
    services.damagedPackages["BDS37.0"] = {damaged};
    const auto loggedLines = [&](const std::string& command) {
        size_t count = 0;
        for (const std::string& line : commands.LogLines()) {
            count += Mentions(line, " | " + command + " | ") &&
                     Mentions(line, " | " + damaged +
                                        " | 注意：无法读取此包的导入表，未检查它需要的运行时包："
                                        "the import directory has no end");
        }
        return count;
    };

    const CommandReport list = commands.commands().List(ListedSelection({&florence, &custom}));
    EXPECT_EQ(list.Installations()[0].missingRuntimePackages, 0);
    EXPECT_EQ(services.packageReads[damaged], 1);
    EXPECT_EQ(loggedLines("list"), 1u);

    const CommandReport restore =
        commands.commands().Restore(ListedSelection({&florence, &custom}), progress);
    EXPECT_TRUE(restore.Notices().empty());
    EXPECT_EQ(services.packageReads[damaged], 2);
    EXPECT_EQ(loggedLines("restore"), 1u);

    const CommandReport diff = commands.commands().Diff(florence);
    EXPECT_EQ(diff.Findings().size(), 0u);
    EXPECT_EQ(services.packageReads[damaged], 3);
    EXPECT_EQ(loggedLines("diff"), 1u);
}

TEST_F(MissingAfterRestore, ListCountsTheRuntimePackagesTheIdeWillNotFind) {
    services.missingRuntime["BDS37.0"] = {{TPlatform::Win32, "a.bpl", {"C:\\X.bpl"}},
                                          {TPlatform::Win64, "a.bpl", {"C:\\Y.bpl"}}};
    const CommandReport report = commands.commands().List(ListedSelection({&florence}));
    const std::vector<std::string>& lines = report.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  缺少的运行时包：2");
    ASSERT_EQ(report.Installations().size(), 1u);
    EXPECT_EQ(report.Installations()[0].missingRuntimePackages, 2);
    EXPECT_EQ(report.Installations()[0].missingPackages, 0);
}

} // namespace
} // namespace bk
