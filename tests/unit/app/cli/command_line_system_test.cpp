// The command line on the real system: a Delphi 7 of its own (registry keys, package folder,
// system folder) backed up, verified, compared, restored and put back by /undo.
#include "../../zip/reader_archive_builder.h"
#include "app/backup/archive_entries.h"
#include "app/cli/backup_folder_choice.h"
#include "app/cli/command_runner.h"
#include "app/cli/json_writer.h"
#include "app/commands/system_seams.h"
#include "app/commands/texts.h"
#include "fault_injection.h"
#include "platform/environment.h"
#include "platform/instance_lock.h"
#include "platform/module_path.h"
#include "platform/registry.h"
#include "registry/reg_export.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace bk {
namespace {

namespace fs = std::filesystem;

const char kBase[] = "Software\\Borland\\delphi";
const char kVersionKey[] = "Software\\Borland\\delphi\\7.0";
const char kKnown[] = "Software\\Borland\\delphi\\7.0\\Known Packages";
const char kLibrary[] = "Software\\Borland\\delphi\\7.0\\Library";
const char kSeedMark[] = "BokarinTestSeed";

// What a restore may change: both keys as exported, every file of both package folders.
struct Snapshot {
    std::string known, library;
    std::map<std::string, std::string> files;
    bool operator==(const Snapshot&) const = default;
};

class CommandLineOnTheSystem : public testing::Test {
protected:
    void SetUp() override {
        TRegistry registry;
        if (registry.OpenKey(kBase, false) && !registry.ValueExists(kSeedMark)) {
            GTEST_SKIP() << "a real Delphi 7 is registered here";
        }
        registry.CloseKey();
        registry.DeleteKey(kBase);
        seeded_ = true;

        const std::string exe = ExecutableFileName();
        backup_ = exe.substr(0, exe.rfind('\\') + 1) + "Backup\\";
        fs::remove_all(test::ToHostPath(backup_));

        root_ = scratch_.SystemPath("Delphi7") + "\\";
        bpl_ = root_ + "Projects\\Bpl\\";
        system_ = scratch_.SystemPath("Windows") + "\\System32\\";
        fs::create_directories(test::ToHostPath(root_ + "Bin"));
        fs::create_directories(test::ToHostPath(bpl_));
        fs::create_directories(test::ToHostPath(system_));
        test::WriteFile(test::ToHostPath(root_ + "Bin\\delphi32.exe"), "MZ");
        for (const char* name : {"A.bpl", "B.bpl", "C.bpl"}) {
            test::WriteFile(test::ToHostPath(bpl_ + name), std::string(20000, name[0]) + name);
        }
        test::WriteFile(test::ToHostPath(system_ + "rtl70.bpl"), std::string(30000, 'r'));
        SetEnvVariable("systemroot", scratch_.SystemPath("Windows"));

        ASSERT_TRUE(registry.OpenKey(kBase, true));
        registry.WriteString(kSeedMark, "");
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + kVersionKey, true));
        registry.WriteString("App", root_ + "Bin\\delphi32.exe");
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + kKnown, true));
        registry.WriteString(bpl_ + "A.bpl", "Package A");
        registry.WriteString("$(DELPHI)\\Bin\\dclstd70.bpl", "Standard");
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + kLibrary, true));
        registry.WriteString("Search Path", "$(DELPHI)\\Lib;" + root_ + "Source");
    }
    void TearDown() override {
        if (!seeded_) {
            return;
        }
        TRegistry registry;
        registry.DeleteKey(kBase);
        fs::remove_all(test::ToHostPath(backup_));
    }

    int Run(std::vector<std::string> arguments) {
        printed_.clear();
        SystemSeams system;
        const BackupFolder folder = BackupFolder::BesideProgram();
        CommandLog log(folder.LogFile());
        Commands commands(folder, system.ForCommands(), log);
        // A command finds the lock taken at once: no test waits for it.
        CommandLineContext context{system,
                                   commands,
                                   system,
                                   0,
                                   [this](const std::string& line) { printed_ += line + "\n"; },
                                   [&folder] { return PrepareBackupFolder(folder); },
                                   [this] { return systemFolderWritable_; },
                                   progress_,
                                   CliProgram::Window};
        return RunCommandLine(ParseCommandLine(arguments), context);
    }

    std::string Export(const char* key) {
        const std::string file = scratch_.SystemPath("export.reg");
        ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
        return test::ReadFile(test::ToHostPath(file));
    }
    Snapshot Take() {
        Snapshot s{Export(kKnown), Export(kLibrary), {}};
        for (const std::string& folder : {bpl_, system_}) {
            for (const auto& entry : fs::directory_iterator(test::ToHostPath(folder))) {
                s.files[entry.path().string()] = test::ReadFile(entry.path());
            }
        }
        return s;
    }
    bool Shows(const std::string& text) const { return printed_.find(text) != std::string::npos; }

    test::ScratchFolder scratch_;
    std::string backup_, root_, bpl_, system_, printed_;
    bool seeded_ = false;
    bool systemFolderWritable_ = true;
    CommandProgress* progress_ = nullptr;
};

TEST_F(CommandLineOnTheSystem, BackupVerifyDiffRestoreAndUndo) {
    ASSERT_EQ(Run({"/backup", "delphi 7"}), kExitDone) << printed_;
    for (const char* name : {"7\\KnownPackages.reg", "7\\SearchPath.reg", "7\\Config.dat",
                             "7\\Bpl.dat", "System32Bpl.dat"}) {
        EXPECT_TRUE(fs::is_regular_file(test::ToHostPath(backup_ + name))) << name;
    }

    ASSERT_EQ(Run({"/list"}), kExitDone);
    EXPECT_TRUE(
        Shows("Delphi 7\n  版本：7\n  根目录：" + root_ + "\n  包目录：" + bpl_ +
              "\n  .bpl文件：3 个\n  缺少文件的注册包：1\n  缺少的运行时包：0\n  备份：有，"))
        << printed_;

    EXPECT_EQ(Run({"/verify"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("正常 " + backup_ + "7\\Bpl.dat：正常，3 个文件")) << printed_;

    // Since the backup: a package registered and its file added, a file deleted, another
    // rebuilt, the search path changed, a system package deleted.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKnown, false));
        registry.WriteString(bpl_ + "Extra.bpl", "Extra");
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + kLibrary, false));
        registry.WriteString("Search Path", "$(DELPHI)\\Lib");
    }
    test::WriteFile(test::ToHostPath(bpl_ + "Extra.bpl"), "extra");
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    test::WriteFile(test::ToHostPath(bpl_ + "C.bpl"), std::string(20000, 'C') + "C.bpm");
    fs::remove(test::ToHostPath(system_ + "rtl70.bpl"));

    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("  注册包 删除 " + bpl_ + "Extra.bpl\n")) << printed_;
    EXPECT_TRUE(Shows("  库设置 更改 Search Path：\"$(DELPHI)\\Lib\" → ")) << printed_;
    EXPECT_TRUE(Shows("  文件 添加 A.bpl（20005 字节，")) << printed_;
    EXPECT_TRUE(Shows("  文件 替换 C.bpl（")) << printed_;
    EXPECT_FALSE(Shows("B.bpl")) << printed_;
    EXPECT_TRUE(Shows("系统文件夹：\n  文件 添加 rtl70.bpl")) << printed_;
    // Registered, with no file on this machine before the restore or after it: named, never a
    // change, and the restore still imports it.
    const std::string dclstd = root_ + "Bin\\dclstd70.bpl";
    EXPECT_TRUE(Shows("  注册包 缺少文件 " + dclstd + "\n")) << printed_;
    // Deleted since, but the restore brings its file back.
    EXPECT_FALSE(Shows("缺少文件 " + bpl_ + "A.bpl")) << printed_;

    const Snapshot before = Take();
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    const Snapshot restored = Take();
    EXPECT_NE(restored, before);
    EXPECT_EQ(test::ReadFile(test::ToHostPath(bpl_ + "A.bpl")), std::string(20000, 'A') + "A.bpl");
    EXPECT_EQ(restored.known.find("Extra.bpl"), std::string::npos);
    EXPECT_NE(restored.known.find("dclstd70.bpl"), std::string::npos);
    EXPECT_TRUE(Shows("Delphi 7：以下已注册的包在本机上没有文件，Delphi启动时将无法加载："
                      "\n  " +
                      dclstd + "\n"))
        << printed_;
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone);
    EXPECT_TRUE(Shows("Delphi 7：还原不会更改任何内容")) << printed_;
    // The undo set holds the one file the restore replaced, moved aside, and no archive; the
    // system folder's none, its only file added.
    std::vector<std::string> aside;
    for (const auto& entry :
         fs::directory_iterator(test::ToHostPath(backup_ + "7\\Undo\\PackageFolder"))) {
        aside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(aside, std::vector<std::string>{"C.bpl"});
    EXPECT_EQ(test::ReadFile(test::ToHostPath(backup_ + "7\\Undo\\PackageFolder\\C.bpl")),
              std::string(20000, 'C') + "C.bpm");
    for (const char* none : {"7\\Undo\\Bpl.dat", "Undo\\Bpl.dat", "Undo\\PackageFolder"}) {
        EXPECT_FALSE(fs::exists(test::ToHostPath(backup_ + none))) << none;
    }

    ASSERT_EQ(Run({"/undo", "Delphi 7"}), kExitDone) << printed_;
    const Snapshot undone = Take();
    EXPECT_EQ(undone.known, before.known);
    EXPECT_EQ(undone.library, before.library);
    EXPECT_EQ(undone.files, before.files);

    // One byte of the archive changed: /verify names the file and exits 1.
    std::string archive = test::ReadFile(test::ToHostPath(backup_ + "7\\Bpl.dat"));
    archive[archive.size() / 3] ^= 0x5A;
    test::WriteFile(test::ToHostPath(backup_ + "7\\Bpl.dat"), archive);
    EXPECT_EQ(Run({"/verify", "Delphi 7"}), kExitPartly);
    EXPECT_TRUE(Shows("错误 " + backup_ + "7\\Bpl.dat：损坏")) << printed_;

    // Each run wrote its steps: the backup's five, the restore's, the undo's, the checks.
    const std::string log = test::ReadFile(test::ToHostPath(backup_ + "Bokarin.log"));
    for (const std::string& step : std::vector<std::string>{
             " | backup | Delphi 7 | " + backup_ + "7\\Bpl.dat | 完成，处理了 3 个文件",
             " | backup | System32 | " + backup_ + "System32Bpl.dat | 完成，处理了 1 个文件",
             " | restore | Delphi 7 | " + backup_ + "7\\Undo\\ | 完成",
             " | restore | Delphi 7 | " + backup_ + "7\\Bpl.dat | 完成",
             " | undo | Delphi 7 | " + backup_ + "7\\Undo\\ | 完成",
             " | undo | System32 | " + backup_ + "Undo\\ | 完成",
             " | verify | Delphi 7 | " + backup_ + "7\\Bpl.dat | 损坏", " | diff | Delphi 7 | "}) {
        EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << log;
    }
}

// A restore killed after each of its file operations in turn: /undo then gives back the state
// before it (no temporary file of the extraction left either), and so does a restore run over
// the killed one followed by /undo, the way back kept.
TEST_F(CommandLineOnTheSystem, ARestoreKilledAtAnyPointCanBeUndone) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKnown, false));
        registry.WriteString(bpl_ + "Extra.bpl", "Extra");
    }
    test::WriteFile(test::ToHostPath(bpl_ + "Extra.bpl"), "extra");
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    test::WriteFile(test::ToHostPath(bpl_ + "C.bpl"), std::string(20000, 'C') + "C.bpm");
    const Snapshot before = Take();
    auto forget = [this] {
        // Each cut starts from the same record: no restore before it.
        for (const char* entry : {"LastRestore.ini", "7\\Undo", "Undo"}) {
            fs::remove_all(test::ToHostPath(backup_ + entry));
        }
    };
    int operations = 0;
    {
        fault::ScopedFaults faults;
        ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
        operations = fault::AllCalls();
    }
    ASSERT_NE(Take(), before);
    ASSERT_EQ(Run({"/undo", "Delphi 7"}), kExitDone) << printed_;
    ASSERT_EQ(Take(), before);
    ASSERT_GT(operations, 20);
    for (int cut = 0; cut < operations; ++cut) {
        forget();
        {
            fault::ScopedFaults faults;
            fault::CutAfter(cut);
            Run({"/restore", "Delphi 7"});
        }
        const bool restoreAgain = cut % 2 == 1;
        if (restoreAgain) {
            ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << "cut " << cut << printed_;
        }
        // A restore run again over a killed one kept that one's set: the undo asks to be sure.
        const int undone =
            restoreAgain ? Run({"/undo", "Delphi 7", "/force"}) : Run({"/undo", "Delphi 7"});
        const Snapshot now = Take();
        EXPECT_TRUE(now == before)
            << "cut after " << cut << (restoreAgain ? ", restored again" : "") << "\n"
            << printed_;
        // Nothing to undo only when the kill came before the restore changed anything.
        EXPECT_TRUE(undone == kExitDone || undone == kExitNothing) << undone << printed_;
        if (now != before) {
            test::WriteFile(test::ToHostPath(bpl_ + "Extra.bpl"), "extra");
            break; // one cut named is enough
        }
    }
}

// The names an archive holds, in its order.
std::vector<std::string> EntryNames(const std::string& archive) {
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
        names.push_back(entry.name);
    }
    return names;
}

// Delphi 7 writes its compiled units (and C++Builder's import files) beside its packages, in
// Projects\Bpl: each file goes into one archive, the packages into Bpl.dat and the others into
// Dcp.dat, and comes back by its own row. An entry of another kind in Dcp.dat, a package name
// included, is not written, and the undo puts the folder back as it was.
TEST_F(CommandLineOnTheSystem, CompiledUnitsBesideThePackagesAreSavedOnceAndComeBack) {
    const std::map<std::string, std::string> units = {{"A.bpi", std::string(9000, 'i')},
                                                      {"A.dcp", std::string(9000, 'd')},
                                                      {"A.lib", std::string(9000, 'l')}};
    for (const auto& [name, data] : units) {
        test::WriteFile(test::ToHostPath(bpl_ + name), data);
    }
    test::WriteFile(test::ToHostPath(bpl_ + "Notes.txt"), "the user's notes");
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(sorted(EntryNames(backup_ + "7\\Bpl.dat")),
              (std::vector<std::string>{"A.bpl", "B.bpl", "C.bpl"}));
    EXPECT_EQ(sorted(EntryNames(backup_ + "7\\Dcp.dat")),
              (std::vector<std::string>{"A.bpi", "A.dcp", "A.lib"}));
    EXPECT_FALSE(fs::exists(test::ToHostPath(backup_ + "7\\Hpp.dat")));
    EXPECT_EQ(Run({"/verify", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("正常 " + backup_ + "7\\Dcp.dat：正常，3 个文件")) << printed_;

    // The archive as anyone may rewrite it: besides the units, a package and a program.
    test::ArchiveBuilder planted;
    for (const auto& [name, data] : units) {
        planted.Add(name, data);
    }
    planted.Add("Z.bpl", "a package the Dcp folder's row does not take");
    planted.Add("planted.exe", "MZ");
    test::WriteFile(test::ToHostPath(backup_ + "7\\Dcp.dat"), planted.Build().bytes);
    // Since the backup: a unit deleted, one rebuilt.
    fs::remove(test::ToHostPath(bpl_ + "A.dcp"));
    test::WriteFile(test::ToHostPath(bpl_ + "A.lib"), "rebuilt");
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("  DCP文件 添加 A.dcp（9000 字节，")) << printed_;
    EXPECT_TRUE(Shows("  DCP文件 替换 A.lib（")) << printed_;
    // What the restore will not write is no change it makes.
    EXPECT_FALSE(Shows("planted.exe")) << printed_;
    EXPECT_FALSE(Shows("Z.bpl")) << printed_;

    const Snapshot before = Take();
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitPartly) << printed_;
    for (const auto& [name, data] : units) {
        EXPECT_EQ(test::ReadFile(test::ToHostPath(bpl_ + name)), data) << name;
    }
    EXPECT_FALSE(fs::exists(test::ToHostPath(bpl_ + "Z.bpl")));
    EXPECT_FALSE(fs::exists(test::ToHostPath(bpl_ + "planted.exe")));
    EXPECT_EQ(test::ReadFile(test::ToHostPath(bpl_ + "Notes.txt")), "the user's notes");
    EXPECT_TRUE(Shows(bpl_ + "planted.exe")) << printed_;

    ASSERT_EQ(Run({"/undo", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_EQ(Take().files, before.files);
}

// A restore over an installation that is as its backup writes no package file and saves none.
TEST_F(CommandLineOnTheSystem, ARestoreThatChangesNothingWritesNoPackageFile) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    // A second name of the same file: a rewritten file would be a new one, with one name.
    fs::create_hard_link(test::ToHostPath(bpl_ + "A.bpl"), scratch_.Path() / "A.link");
    // Wine reports one link for every file; there the end-to-end scenario of /restore checks
    // the file's inode on the host instead.
    const bool linksCounted = fs::hard_link_count(test::ToHostPath(bpl_ + "A.bpl")) == 2u;
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    if (linksCounted) {
        EXPECT_EQ(fs::hard_link_count(test::ToHostPath(bpl_ + "A.bpl")), 2u);
    }
    for (const char* none :
         {"7\\Undo\\Bpl.dat", "7\\Undo\\PackageFolder", "Undo\\Bpl.dat", "Undo\\PackageFolder"}) {
        EXPECT_FALSE(fs::exists(test::ToHostPath(backup_ + none))) << none;
    }
    EXPECT_EQ(test::ReadFile(test::ToHostPath(backup_ + "7\\Undo\\Added.txt")), "");
}

// After the restore the user rebuilt a package it brought back and edited the search path: the
// undo changes nothing and names both, unless forced. Put back, the restore is undone: a second
// undo finds nothing.
TEST_F(CommandLineOnTheSystem, UndoOverLaterWorkNeedsForce) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    test::WriteFile(test::ToHostPath(bpl_ + "A.bpl"), "rebuilt by the user");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kLibrary, false));
        registry.WriteString("Search Path", "C:\\Mine");
    }
    const Snapshot later = Take();
    EXPECT_EQ(Run({"/undo", "Delphi 7"}), kExitNothing);
    EXPECT_TRUE(Shows("  Delphi 7：" + bpl_ + "A.bpl\n")) << printed_;
    EXPECT_TRUE(Shows("  Delphi 7：HKEY_CURRENT_USER\\" + std::string(kLibrary) + "\n"))
        << printed_;
    EXPECT_FALSE(Shows("Known Packages")) << printed_;
    EXPECT_TRUE(Take() == later);

    EXPECT_EQ(Run({"/undo", "Delphi 7", "/force"}), kExitDone) << printed_;
    EXPECT_FALSE(fs::exists(test::ToHostPath(bpl_ + "A.bpl")));
    EXPECT_EQ(Run({"/undo", "Delphi 7"}), kExitNothing);
    EXPECT_TRUE(Shows("没有可撤销的还原")) << printed_;
}

TEST_F(CommandLineOnTheSystem, VerifyNamesAPackageTheArchivesRepairCouldNotFind) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    // The first local header is gone: the directory is rebuilt from the others, which still
    // decode whole, and the first package, listed in the central directory, has no data left.
    const std::string archive = test::ReadFile(test::ToHostPath(backup_ + "7\\Bpl.dat"));
    test::WriteFile(test::ToHostPath(backup_ + "7\\Bpl.dat"), archive.substr(32));
    EXPECT_EQ(Run({"/verify", "Delphi 7"}), kExitPartly);
    EXPECT_TRUE(Shows("错误 " + backup_ + "7\\Bpl.dat：损坏：A.bpl: lost (")) << printed_;
}

// A backup made in Chinese restores in English and /diff finds the same changes; every line an
// English run prints or logs is English (ASCII here, where the paths are): nothing of the Chinese
// table leaks into it.
TEST_F(CommandLineOnTheSystem, AnEnglishRunTakesAChineseBackupAndSpeaksEnglishOnly) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    fs::remove(test::ToHostPath(backup_ + "Bokarin.log"));
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    SetCurrentLanguage(TLanguage::English);
    struct ChineseAgain {
        ~ChineseAgain() { SetCurrentLanguage(TLanguage::Chinese); }
    } chineseAgain;
    const auto ascii = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    std::string printed;

    ASSERT_EQ(Run({"/list"}), kExitDone);
    EXPECT_TRUE(Shows("Delphi 7\n  Version: 7\n  Root folder: " + root_ + "\n  Package folder: " +
                      bpl_ + "\n  .bpl files: 2\n  Registered packages without a file: 2\n" +
                      "  Missing runtime packages: 0\n  Backup: yes, "))
        << printed_;
    printed += printed_;
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone);
    EXPECT_TRUE(Shows("Delphi 7:\n  Files add A.bpl (20005 bytes, ")) << printed_;
    EXPECT_TRUE(Shows("  Packages missing file " + root_ + "Bin\\dclstd70.bpl\n")) << printed_;
    printed += printed_;
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(fs::exists(test::ToHostPath(bpl_ + "A.bpl")));
    EXPECT_TRUE(Shows("Bokarin: Done!\n")) << printed_;
    printed += printed_;
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone);
    EXPECT_TRUE(Shows("Delphi 7: A restore would change nothing\n")) << printed_;
    printed += printed_;
    EXPECT_EQ(Run({"/undo", "Delphi 8"}), kExitNothing);
    EXPECT_TRUE(Shows("No such Delphi version: Delphi 8")) << printed_;
    printed += printed_;

    EXPECT_TRUE(ascii(printed)) << printed;
    // The log file starts with its byte order mark.
    const std::string log = test::ReadFile(test::ToHostPath(backup_ + "Bokarin.log")).substr(3);
    EXPECT_NE(log.find(" | restore | Delphi 7 | "), std::string::npos) << log;
    EXPECT_NE(log.find(" | done"), std::string::npos) << log;
    EXPECT_TRUE(ascii(log)) << log;
}

TEST_F(CommandLineOnTheSystem, NoBackupNoUndoSetMeansNothingToDo) {
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitNothing);
    EXPECT_TRUE(Shows("没有备份：Delphi 7")) << printed_;
    EXPECT_EQ(Run({"/verify"}), kExitNothing);
    EXPECT_EQ(Run({"/undo"}), kExitNothing);
    EXPECT_TRUE(Shows("没有可撤销的还原：所有检测到的Delphi版本")) << printed_;
    EXPECT_EQ(Run({"/undo", "Delphi 7"}), kExitNothing);
    EXPECT_TRUE(Shows("没有可撤销的还原：Delphi 7")) << printed_;
    EXPECT_EQ(Run({"/diff", "Delphi 7"}), kExitNothing);
}

TEST_F(CommandLineOnTheSystem, ASecondBokarinHoldingTheLockKeepsTheCommandOut) {
    InstanceLock other;
    ASSERT_TRUE(other.TryAcquire(BackupFolder::BesideProgram().LockName()));
    EXPECT_EQ(Run({"/backup"}), kExitNothing);
    EXPECT_FALSE(fs::exists(test::ToHostPath(backup_ + "7\\Bpl.dat")));
    other.Release();
    EXPECT_EQ(Run({"/backup"}), kExitDone) << printed_;
}

TEST_F(CommandLineOnTheSystem, JsonNamesEveryInstallationFileAndChange) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    ASSERT_EQ(Run({"/list", "/json"}), kExitDone);
    EXPECT_NE(
        printed_.find("{\"name\":\"Delphi 7\",\"version\":\"7\",\"root\":" + JsonQuoted(root_) +
                      ",\"packageFolder\":" + JsonQuoted(bpl_) +
                      ",\"packageFiles\":3,\"missingPackages\":1,\"missingRuntimePackages\":0,"
                      "\"backup\":{\"exists\":"
                      "true,\"time\":\"20"),
        std::string::npos)
        << printed_;

    ASSERT_EQ(Run({"/verify", "/json"}), kExitDone);
    for (const char* name : {"7\\KnownPackages.reg", "7\\SearchPath.reg", "7\\Config.dat"}) {
        EXPECT_NE(printed_.find("{\"installation\":\"Delphi 7\",\"path\":" +
                                JsonQuoted(backup_ + name) + ",\"ok\":true,"),
                  std::string::npos)
            << name << printed_;
    }
    EXPECT_NE(printed_.find("{\"installation\":\"System32\",\"path\":" +
                            JsonQuoted(backup_ + "System32Bpl.dat") + ",\"ok\":true,"),
              std::string::npos)
        << printed_;
    EXPECT_NE(printed_.find("\"complete\":true"), std::string::npos) << printed_;

    fs::remove(test::ToHostPath(bpl_ + "B.bpl"));
    ASSERT_EQ(Run({"/diff", "/json", "Delphi 7"}), kExitDone);
    const std::string change = JsonQuoted("文件 添加 B.bpl（");
    EXPECT_NE(printed_.find("\"changes\":[{\"installation\":\"Delphi 7\",\"change\":" +
                            change.substr(0, change.size() - 1)),
              std::string::npos)
        << printed_;
    EXPECT_NE(printed_.find("\"findings\":[{\"installation\":\"Delphi 7\",\"finding\":" +
                            JsonQuoted("注册包 缺少文件 " + root_ + "Bin\\dclstd70.bpl") + "}]"),
              std::string::npos)
        << printed_;
    // One document, one line.
    EXPECT_EQ(printed_.find('\n'), printed_.size() - 1);
}

TEST_F(CommandLineOnTheSystem, ARestoreWithoutRightsToTheSystemFolderLeavesItAndSaysSo) {
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    fs::remove(test::ToHostPath(system_ + "rtl70.bpl"));
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    systemFolderWritable_ = false;
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitPartly) << printed_;
    EXPECT_TRUE(fs::exists(test::ToHostPath(bpl_ + "A.bpl")));
    EXPECT_FALSE(fs::exists(test::ToHostPath(system_ + "rtl70.bpl")));
    EXPECT_TRUE(Shows(Format(texts::kNoRightsSkipped, "系统文件夹", system_))) << printed_;
    // Nothing of the system folder was saved for an undo: nothing of it changed.
    EXPECT_FALSE(fs::exists(test::ToHostPath(backup_ + "Undo")));

    systemFolderWritable_ = true;
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(fs::exists(test::ToHostPath(system_ + "rtl70.bpl")));
}

// A registered package that is a real module: the runtime packages it imports are looked for
// where the IDE's loader looks, counted by /list, named by /diff and after a restore, and those
// the restore brings back (into the package folder, into the system folder) are not named.
TEST_F(CommandLineOnTheSystem, RuntimePackagesTheRestoreBringsBackAreNotNamed) {
    // A.bpl imports rtl290.bpl (in the IDE's Bin), vcl290.bpl (in the system folder) and
    // SynEdit_R.bpl (beside it).
    test::WriteFile(test::ToHostPath(bpl_ + "A.bpl"),
                    test::ReadFile(test::TestDataPath() / "pe" / "package32.bpl"));
    test::WriteFile(test::ToHostPath(root_ + "Bin\\rtl290.bpl"), "MZ");
    test::WriteFile(test::ToHostPath(system_ + "vcl290.bpl"), "MZ");
    test::WriteFile(test::ToHostPath(bpl_ + "SynEdit_R.bpl"), "MZ");
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    ASSERT_EQ(Run({"/list"}), kExitDone);
    EXPECT_TRUE(Shows("  缺少的运行时包：0\n")) << printed_;

    fs::remove(test::ToHostPath(bpl_ + "SynEdit_R.bpl"));
    fs::remove(test::ToHostPath(system_ + "vcl290.bpl"));
    ASSERT_EQ(Run({"/list", "/json"}), kExitDone);
    EXPECT_TRUE(Shows("\"missingRuntimePackages\":2,")) << printed_;
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_FALSE(Shows("缺少运行时包")) << printed_;

    // Without rights to the system folder its step is left out: what it would have brought back
    // is named.
    systemFolderWritable_ = false;
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitPartly) << printed_;
    EXPECT_TRUE(fs::exists(test::ToHostPath(bpl_ + "SynEdit_R.bpl")));
    EXPECT_TRUE(Shows(Format(texts::kMissingRuntimePackages, "Delphi 7") +
                      "\n  vcl290.bpl（A.bpl 需要）\n"))
        << printed_;
    EXPECT_FALSE(Shows("SynEdit_R.bpl（")) << printed_;
    const std::string log = test::ReadFile(test::ToHostPath(backup_ + "Bokarin.log"));
    EXPECT_NE(log.find(" | restore | Delphi 7 | " + bpl_ + "A.bpl | " +
                       Format(texts::kRuntimePackageNotFound, "vcl290.bpl")),
              std::string::npos)
        << log;
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_FALSE(Shows("缺少运行时包")) << printed_;

    systemFolderWritable_ = true;
    fs::remove(test::ToHostPath(bpl_ + "SynEdit_R.bpl"));
    EXPECT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_FALSE(Shows(Format(texts::kMissingRuntimePackages, "Delphi 7"))) << printed_;
    EXPECT_TRUE(fs::exists(test::ToHostPath(system_ + "vcl290.bpl")));
    ASSERT_EQ(Run({"/list"}), kExitDone);
    EXPECT_TRUE(Shows("  缺少的运行时包：0\n")) << printed_;

    // A new machine: the registered package itself is not here yet. /diff reads it as the
    // archive holds it, and names what nothing brings back.
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    fs::remove(test::ToHostPath(root_ + "Bin\\rtl290.bpl"));
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("\n  注册包 缺少运行时包 rtl290.bpl（A.bpl 需要）\n")) << printed_;
    EXPECT_EQ(printed_.find("缺少运行时包"), printed_.rfind("缺少运行时包")) << printed_;
    EXPECT_FALSE(fs::exists(test::ToHostPath(bpl_ + "A.bpl")));
}

// What the commands told their progress sink.
class SystemRecordedProgress : public CommandProgress {
public:
    void Percent(int percent) override { percents.push_back(percent); }
    void JobFailed(const std::string&) override {}
    void Reached(const std::string& shownName) override { reached.push_back(shownName); }
    void AtFile(const std::string& file) override { files.push_back(file); }

    std::vector<int> percents;
    std::vector<std::string> reached, files;
};

TEST_F(CommandLineOnTheSystem, ProgressNamesEachFileTheArchiveWorkIsAt) {
    SystemRecordedProgress backup;
    progress_ = &backup;
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_EQ(backup.reached, (std::vector<std::string>{"Delphi 7", "系统文件夹"}));
    std::sort(backup.files.begin(), backup.files.end());
    EXPECT_EQ(backup.files, (std::vector<std::string>{bpl_ + "A.bpl", bpl_ + "B.bpl",
                                                      bpl_ + "C.bpl", system_ + "rtl70.bpl"}));
    ASSERT_FALSE(backup.percents.empty());
    EXPECT_EQ(backup.percents.back(), 100);

    // Only the files that differ from the backup are written, so only those are named.
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    test::WriteFile(test::ToHostPath(bpl_ + "C.bpl"), "rebuilt");
    fs::remove(test::ToHostPath(system_ + "rtl70.bpl"));
    SystemRecordedProgress restore;
    progress_ = &restore;
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    std::sort(restore.files.begin(), restore.files.end());
    EXPECT_EQ(restore.files,
              (std::vector<std::string>{bpl_ + "A.bpl", bpl_ + "C.bpl", system_ + "rtl70.bpl"}));
}

// The user's folders differ on the machine restored (another user name, Documents elsewhere):
// every path below the old ones comes back below the new ones, the preview says so, nothing else
// changes, and /undo gives back the lists as they were. A backup without the record of the
// folders restores its paths as saved.
TEST_F(CommandLineOnTheSystem, ARestoreRewritesTheUserFoldersTheBackupRecorded) {
#ifdef _WIN32
    // Windows takes the folders from the shell, not from variables a test may set: the
    // end-to-end scenario restore_documents_redirected moves the Documents folder there.
    GTEST_SKIP() << "the shell's folders are not the test's to move";
#endif
    const std::string oldProfile = scratch_.SystemPath("Users") + "\\Old";
    const std::string newProfile = scratch_.SystemPath("Users") + "\\New";
    const std::string savedProfile = GetEnvVariable("USERPROFILE");
    struct RestoreProfile {
        std::string value;
        ~RestoreProfile() {
            if (value.empty()) {
                UnsetEnvVariable("USERPROFILE");
            } else {
                SetEnvVariable("USERPROFILE", value);
            }
        }
    } restoreProfile{savedProfile};
    SetEnvVariable("USERPROFILE", oldProfile);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kKnown, false));
        registry.WriteString(oldProfile + "\\Documents\\Bpl\\Doc.bpl", "Documents' package");
        registry.WriteString(oldProfile + "\\AppData\\Pkg.bpl", "Profile's package");
        registry.WriteString(oldProfile + "Extra\\Other.bpl", "A folder beside the profile");
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + kLibrary, false));
        registry.WriteString("Search Path", "$(DELPHI)\\Lib;" + oldProfile + "\\Documents\\Lib;" +
                                                root_ + "Source");
    }
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;

    SetEnvVariable("USERPROFILE", newProfile);
    const Snapshot before = Take();
    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    // Documents moved with the profile: one rewrite, of the profile.
    EXPECT_TRUE(
        Shows("  " + std::string("用户文件夹 ") + oldProfile + "\\ → " + newProfile + "\\\n"))
        << printed_;
    EXPECT_FALSE(Shows(oldProfile + "\\Documents\\ → ")) << printed_;
    EXPECT_TRUE(Shows("注册包 添加 " + newProfile + "\\Documents\\Bpl\\Doc.bpl")) << printed_;

    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKnown, false));
    std::vector<std::string> names;
    registry.GetValueNames(names);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {
        "$(DELPHI)\\Bin\\dclstd70.bpl", bpl_ + "A.bpl", newProfile + "\\AppData\\Pkg.bpl",
        newProfile + "\\Documents\\Bpl\\Doc.bpl", oldProfile + "Extra\\Other.bpl"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ASSERT_TRUE(registry.OpenKey(std::string("\\") + kLibrary, false));
    EXPECT_EQ(registry.ReadString("Search Path"),
              "$(DELPHI)\\Lib;" + newProfile + "\\Documents\\Lib;" + root_ + "Source");
    registry.CloseKey();
    EXPECT_EQ(Take().files, before.files);
    const std::string log = test::ReadFile(test::ToHostPath(backup_ + "Bokarin.log"));
    EXPECT_NE(log.find(" | restore | Delphi 7 | " + backup_ + "7\\Config.dat | 完成，" +
                       "用户文件夹 " + oldProfile + "\\ → " + newProfile + "\\"),
              std::string::npos)
        << log;

    ASSERT_EQ(Run({"/undo", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_EQ(Take(), before);

    // The same backup as an earlier Bokarin wrote it: the root alone.
    const std::string config = backup_ + "7\\Config.dat";
    test::WriteFile(test::ToHostPath(config), "[RootPath]\r\nPath=" + root_ + "\r\n");
    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_FALSE(Shows("用户文件夹 ")) << printed_;
    ASSERT_TRUE(registry.OpenKey(kKnown, false));
    EXPECT_TRUE(registry.ValueExists(oldProfile + "\\Documents\\Bpl\\Doc.bpl"));
    EXPECT_FALSE(registry.ValueExists(newProfile + "\\Documents\\Bpl\\Doc.bpl"));
}

// The package folder setting changed after the backup: the restore puts the package files into
// the folder the restored setting names, which the restored registrations name too, so none of
// them is missing; /undo puts back the files of that folder and the setting.
TEST_F(CommandLineOnTheSystem, PackageFilesGoWhereTheRestoredSettingLooks) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kLibrary, false));
        registry.WriteString("Package DPL Output", "$(DELPHI)\\Projects\\Bpl");
    }
    ASSERT_EQ(Run({"/backup", "Delphi 7"}), kExitDone) << printed_;
    const std::string moved = scratch_.SystemPath("Moved") + "\\";
    fs::create_directories(test::ToHostPath(moved));
    test::WriteFile(test::ToHostPath(moved + "New.bpl"), "new");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kLibrary, false));
        registry.WriteString("Package DPL Output", moved);
    }
    fs::remove(test::ToHostPath(bpl_ + "A.bpl"));
    const Snapshot before = Take();

    ASSERT_EQ(Run({"/diff", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_TRUE(Shows("  文件" + std::string(" 包文件夹 ") + moved + " → " + bpl_ + "\n"))
        << printed_;
    EXPECT_TRUE(Shows("  文件 添加 A.bpl")) << printed_;

    ASSERT_EQ(Run({"/restore", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_EQ(test::ReadFile(test::ToHostPath(bpl_ + "A.bpl")), std::string(20000, 'A') + "A.bpl");
    EXPECT_FALSE(fs::exists(test::ToHostPath(moved + "A.bpl")));
    EXPECT_EQ(test::ReadFile(test::ToHostPath(moved + "New.bpl")), "new");
    EXPECT_FALSE(Shows(bpl_ + "A.bpl")) << printed_;
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kLibrary, false));
        EXPECT_EQ(registry.ReadString("Package DPL Output"), "$(DELPHI)\\Projects\\Bpl");
    }

    ASSERT_EQ(Run({"/undo", "Delphi 7"}), kExitDone) << printed_;
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(test::ReadFile(test::ToHostPath(moved + "New.bpl")), "new");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kLibrary, false));
    EXPECT_EQ(registry.ReadString("Package DPL Output"), moved);
}

} // namespace
} // namespace bk
