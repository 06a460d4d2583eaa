// An undo set records where it was taken from and goes back exactly there, once.
#include "app/backup/undo_set.h"
#include "app/commands/system_seams.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// The real jobs, counted as the undo set asks for them.
class CountedJobs : public ArchiveJobs {
public:
    std::unique_ptr<CompressJob> NewCompressJob() override {
        ++compressJobs;
        return real.NewCompressJob();
    }
    std::unique_ptr<ExtractJob> NewExtractJob() override {
        ++extractJobs;
        return real.NewExtractJob();
    }

    SystemSeams real;
    int compressJobs = 0;
    int extractJobs = 0;
};

class UndoSetOnDisk : public testing::Test {
protected:
    UndoSetOnDisk() {
        for (const char* folder : {"A", "B", "source", "backup"}) {
            fs::create_directories(scratch.Path() / folder);
        }
        a = scratch.SystemPath("A") + "\\";
        b = scratch.SystemPath("B") + "\\";
        // What the backup holds: a newer Shared.bpl and a package the folder lacks.
        test::WriteFile(scratch.Path() / "source" / "Shared.bpl", "backed-up shared");
        test::WriteFile(scratch.Path() / "source" / "Added.bpl", "backed-up added");
        archive = scratch.SystemPath("backup") + "\\Bpl.dat";
        std::unique_ptr<CompressJob> job = jobs.real.NewCompressJob();
        job->SetFiles(scratch.SystemPath("source") + "\\Shared.bpl\r\n" +
                      scratch.SystemPath("source") + "\\Added.bpl\r\n");
        job->SetSourceFolder(scratch.SystemPath("source") + "\\");
        job->SetArchiveName(archive);
        EXPECT_TRUE(job->Execute());
        // The user's own packages: A is the folder restored into; B has a file of the same
        // name as one the restore adds.
        test::WriteFile(scratch.Path() / "A" / "Shared.bpl", "user's shared");
        test::WriteFile(scratch.Path() / "B" / "Added.bpl", "user's own in B");
    }
    // The restore of the backup into packageFolder, as the package folder's row.
    UndoTarget TargetIn(const std::string& packageFolder) {
        return {BackupSet(scratch.SystemPath("backup") + "\\Undo", BackupSet::Kind::Undo),
                {{&Win32Packages(), packageFolder, archive}},
                "",
                ""};
    }
    static const TSavedFolder& Win32Packages() { return PackageFolderRow(TPlatform::Win32); }
    std::string RecordFile() { return TargetIn(a).undoSet.UndoRecordFile(); }
    void Restore(const std::string& folder) { Restore(folder, archive); }
    void Restore(const std::string& folder, const std::string& from) {
        std::unique_ptr<ExtractJob> job = jobs.real.NewExtractJob();
        job->SetArchiveName(from);
        job->SetDestFolder(folder);
        ASSERT_TRUE(job->Execute());
    }

    // A backup's archive for a row of another kind: "Shared" and "Added" with the row's first
    // extension, as the package archive holds them.
    std::string ArchiveOfKind(const TSavedFolder& row) {
        const std::string extension = row.extensions.front();
        const std::string source = scratch.SystemPath(std::string("source ") + row.archive);
        fs::create_directories(test::ToHostPath(source));
        test::WriteFile(test::ToHostPath(source + "\\Shared" + extension), "backed-up shared");
        test::WriteFile(test::ToHostPath(source + "\\Added" + extension), "backed-up added");
        const std::string made = scratch.SystemPath("backup") + "\\" + row.archive;
        std::unique_ptr<CompressJob> job = jobs.real.NewCompressJob();
        job->SetFiles(source + "\\Shared" + extension + "\r\n" + source + "\\Added" + extension +
                      "\r\n");
        job->SetSourceFolder(source + "\\");
        job->SetArchiveName(made);
        EXPECT_TRUE(job->Execute());
        return made;
    }

    test::ScratchFolder scratch;
    CountedJobs jobs;
    std::string a, b, archive;
};

TEST_F(UndoSetOnDisk, GoesBackToTheFolderItWasTakenFromWhateverTheSettingSaysNow) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    // The file the restore replaces is moved aside into the set, nothing else, and nothing is
    // archived.
    const fs::path aside = scratch.Path() / "backup" / "Undo" / "PackageFolder";
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Shared.bpl"));
    std::vector<std::string> held;
    for (const auto& entry : fs::directory_iterator(aside)) {
        held.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(held, std::vector<std::string>{"Shared.bpl"});
    EXPECT_FALSE(fs::exists(scratch.Path() / "backup" / "Undo" / "Bpl.dat"));
    Restore(a);
    ASSERT_EQ(test::ReadFile(scratch.Path() / "A" / "Added.bpl"), "backed-up added");

    // The restore changed the package folder setting to B; the set still knows A.
    const std::optional<UndoRecord> record = ReadUndoSet(TargetIn(b).undoSet, TargetIn(b));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->target.FolderOf(Win32Packages()), a);
    EXPECT_EQ(record->stamp.restore, "R1");
    EXPECT_EQ(record->stamp.made, "2026-12-15 10:00:00");
    EXPECT_FALSE(record->stamp.keptOver);

    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
    EXPECT_EQ(test::ReadFile(scratch.Path() / "A" / "Shared.bpl"), "user's shared");
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Added.bpl"));
    EXPECT_EQ(test::ReadFile(scratch.Path() / "B" / "Added.bpl"), "user's own in B");
    // Moved there and back: no archive work at all.
    EXPECT_EQ(jobs.compressJobs, 0);
    EXPECT_EQ(jobs.extractJobs, 0);
    // Used up: nothing is left to put back a second time.
    EXPECT_FALSE(ReadUndoSet(TargetIn(a).undoSet, TargetIn(a)).has_value());
}

TEST_F(UndoSetOnDisk, AKeptSetGoesToTheLaterRestoreAndSaysSo) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    KeepUndoSetFor(*ReadUndoSet(TargetIn(a).undoSet, TargetIn(a)), TargetIn(a), "R2", jobs);
    const std::optional<UndoRecord> record = ReadUndoSet(TargetIn(a).undoSet, TargetIn(a));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->stamp.restore, "R2");
    EXPECT_EQ(record->stamp.made, "2026-12-15 10:00:00");
    EXPECT_TRUE(record->stamp.keptOver);
}

TEST_F(UndoSetOnDisk, ASetWithoutARecordBelongsToNoKnownRestore) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    fs::remove(test::ToHostPath(TargetIn(a).undoSet.UndoRecordFile()));
    const std::optional<UndoRecord> record = ReadUndoSet(TargetIn(a).undoSet, TargetIn(b));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->stamp.restore, "");
    EXPECT_EQ(record->target.FolderOf(Win32Packages()), b);
}

// The version's other set-up keys go back as they were: a changed list whole, and a key the
// restore created gone again.
TEST_F(UndoSetOnDisk, PutsBackTheSetUpKeysAndRemovesOnesTheRestoreCreated) {
    const std::string version = "Software\\Bokarin Test\\BDS\\37.0";
    test::ScratchRegistryKey scratchKey("Software\\Bokarin Test");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts x64", true));
    registry.WriteString("MyExpert", "C:\\Experts\\Mine64.dll");
    registry.CloseKey();
    UndoTarget target = TargetIn(a);
    target.versionKey = version;
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);

    // What a restore does: the list replaced, a key made that was not there.
    registry.DeleteKey(version + "\\Experts x64");
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts x64", true));
    registry.WriteString("OtherExpert", "C:\\Experts\\Other64.dll");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey(version + "\\Disabled Packages", true));
    registry.WriteString("C:\\Bpl\\Old.bpl", "Old Components");
    registry.CloseKey();

    const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, TargetIn(a));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->target.versionKey, version);
    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts x64", false));
    std::vector<std::string> names;
    registry.GetValueNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"MyExpert"});
    EXPECT_EQ(registry.ReadString("MyExpert"), "C:\\Experts\\Mine64.dll");
    registry.CloseKey();
    EXPECT_FALSE(registry.OpenKey(version + "\\Disabled Packages", false));
}

// The set lies in the backup folder, which anyone may write: a saved file that names a key besides
// its row's own key of the target is imported not at all (neither its own lines nor the others),
// and the undo fails naming it; the other files still go back.
TEST_F(UndoSetOnDisk, AFileNamingAForeignKeyIsRefusedWhole) {
    const std::string version = "Software\\Bokarin Test\\BDS\\37.0";
    const std::string other = "Software\\Bokarin Test\\BDS\\8.0\\Known Packages";
    test::ScratchRegistryKey scratchKey("Software\\Bokarin Test");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(other, true));
    registry.WriteString("C:\\XE\\Mine.bpl", "Mine");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts", true));
    registry.WriteString("Before", "1");
    registry.CloseKey();
    UndoTarget target = TargetIn(a);
    target.versionKey = version;
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
    Restore(a);
    const std::string experts = target.undoSet.Folder() + "Experts.reg";
    const std::string saved = test::ReadFile(test::ToHostPath(experts));
    test::WriteFile(test::ToHostPath(experts),
                    saved + "\r\n[-HKEY_CURRENT_USER\\" + other + "]\r\n");
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts", true));
    registry.WriteString("Since", "2");
    registry.CloseKey();

    const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, TargetIn(a));
    ASSERT_TRUE(record.has_value());
    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Failed);
    EXPECT_NE(problem.find("Experts.reg 含有不属于它的注册表项，未导入：第 "), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("删除注册表项“HKEY_CURRENT_USER\\" + other +
                           "”，不属于“HKEY_CURRENT_USER\\" + version + "\\Experts”"),
              std::string::npos)
        << problem;
    ASSERT_TRUE(registry.OpenKey(other, false));
    EXPECT_EQ(registry.ReadString("C:\\XE\\Mine.bpl"), "Mine");
    registry.CloseKey();
    // Nothing of the file went in: the value added since is still there.
    ASSERT_TRUE(registry.OpenKey(version + "\\Experts", false));
    EXPECT_TRUE(registry.ValueExists("Since"));
    registry.CloseKey();
    // The package files still went back; the set stays for another try.
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Added.bpl"));
    EXPECT_EQ(test::ReadFile(scratch.Path() / "A" / "Shared.bpl"), "user's shared");
    EXPECT_TRUE(ReadUndoSet(target.undoSet, TargetIn(a)).has_value());
}

// Each saved folder has its own saved files and list of added ones, recorded under its row's
// key: a package of the same name in another folder (the Win32 and the Win64 build of one
// package) is never mistaken for it. The Win32 packages go to A, the Win64 ones to B, any other
// folder's files (of its own kinds, one of them the user's own) to a folder of their own.
TEST_F(UndoSetOnDisk, EachFolderGoesBackOnItsOwn) {
    UndoTarget target = TargetIn(a);
    target.folders.clear();
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    for (const TSavedFolder& row : SavedFolders()) {
        const std::string name = folders.size() < 2 ? std::string(folders.empty() ? "A" : "B")
                                                    : std::string("row ") + row.archive;
        fs::create_directories(scratch.Path() / name);
        folders.push_back(scratch.SystemPath(name) + "\\");
        archives.push_back(folders.size() <= 2 ? archive : ArchiveOfKind(row));
        if (folders.size() > 2) {
            test::WriteFile(test::ToHostPath(folders.back() + "Shared" + row.extensions.front()),
                            "user's shared");
        }
        target.folders.push_back({&row, folders.back(), archives.back()});
    }
    ASSERT_GE(folders.size(), 2u);
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
    for (size_t i = 0; i < folders.size(); ++i) {
        Restore(folders[i], archives[i]);
    }
    const TIniFile ini(target.undoSet.UndoRecordFile());
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(ini.ReadString("Undo", SavedFolders()[i].undoRecordKey, ""), folders[i]);
    }

    // Whatever the installation's folders are now, the record's are where the files go back.
    const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, TargetIn(b));
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->target.folders.size(), folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(record->target.FolderOf(SavedFolders()[i]), folders[i]);
    }
    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
    EXPECT_EQ(test::ReadFile(scratch.Path() / "A" / "Shared.bpl"), "user's shared");
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Added.bpl"));
    EXPECT_EQ(test::ReadFile(scratch.Path() / "B" / "Added.bpl"), "user's own in B");
    EXPECT_FALSE(fs::exists(scratch.Path() / "B" / "Shared.bpl"));
    for (size_t i = 2; i < folders.size(); ++i) {
        const std::string extension = SavedFolders()[i].extensions.front();
        EXPECT_EQ(test::ReadFile(test::ToHostPath(folders[i] + "Shared" + extension)),
                  "user's shared");
        EXPECT_FALSE(fs::exists(test::ToHostPath(folders[i] + "Added" + extension)));
    }
}

// A set of an earlier Bokarin names the package folder alone (no "PackageFolder64"): it goes
// back there only, whatever folders the installation has now.
TEST_F(UndoSetOnDisk, ASetOfAnEarlierBokarinGoesBackToItsPackageFolderOnly) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    const std::string record = RecordFile();
    test::WriteFile(test::ToHostPath(record),
                    "[Undo]\r\nRestore=R1\r\nMade=2026-12-15 10:00:00\r\nKeptOver=0\r\n"
                    "PackageFolder=" +
                        a + "\r\nKnownPackagesKey=\r\nLibraryKey=\r\n");
    Restore(a);
    Restore(b);
    UndoTarget now = TargetIn(b);
    for (const TSavedFolder& row : SavedFolders()) {
        if (&row != &Win32Packages()) {
            now.folders.push_back({&row, b});
        }
    }
    const std::optional<UndoRecord> read = ReadUndoSet(now.undoSet, now);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->target.folders.size(), 1u);
    EXPECT_EQ(read->target.FolderOf(Win32Packages()), a);
    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*read, problem, jobs), UndoOutcome::Done) << problem;
    EXPECT_EQ(test::ReadFile(scratch.Path() / "A" / "Shared.bpl"), "user's shared");
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Added.bpl"));
    // B was restored into by no restore this set knows of: left as it is.
    EXPECT_EQ(test::ReadFile(scratch.Path() / "B" / "Added.bpl"), "backed-up added");
}

// A record that names no package folder does not say where the set goes back to: nothing is
// put back, and the set stays.
TEST_F(UndoSetOnDisk, ARecordWithoutItsPackageFolderGoesNowhere) {
    UndoTarget target = TargetIn(a);
    for (const TSavedFolder& row : SavedFolders()) {
        if (&row != &Win32Packages()) {
            target.folders.push_back({&row, b, archive});
        }
    }
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
    TIniFile(RecordFile()).WriteString("Undo", Win32Packages().undoRecordKey, "");
    Restore(b);
    const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, TargetIn(a));
    ASSERT_TRUE(record.has_value());
    std::string problem;
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Failed);
    EXPECT_EQ(problem, "the undo set does not say which package folder it belongs to; ");
    EXPECT_EQ(test::ReadFile(scratch.Path() / "B" / "Added.bpl"), "backed-up added");
    EXPECT_TRUE(ReadUndoSet(target.undoSet, TargetIn(a)).has_value());
}

// The flag the restore sets goes back to its value before, or away when there was none.
TEST_F(UndoSetOnDisk, PutsTheRefreshFlagBackAsItWas) {
    const std::string globals = "Software\\Bokarin Test\\BDS\\37.0\\Globals";
    test::ScratchRegistryKey scratchKey("Software\\Bokarin Test");
    for (const char* before : {"0", ""}) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(globals, true));
        registry.DeleteValue("ForceEnvOptionsUpdate");
        if (*before != '\0') {
            registry.WriteString("ForceEnvOptionsUpdate", before);
        }
        registry.WriteString("Other", "kept");
        UndoTarget target = TargetIn(a);
        target.globalsKey = globals;
        SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
        registry.WriteString("ForceEnvOptionsUpdate", "1");

        const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, TargetIn(a));
        ASSERT_TRUE(record.has_value());
        std::string problem;
        EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
        EXPECT_EQ(registry.ValueExists("ForceEnvOptionsUpdate"), *before != '\0') << before;
        EXPECT_EQ(registry.ReadString("ForceEnvOptionsUpdate"), before);
        EXPECT_EQ(registry.ReadString("Other"), "kept");
    }
}

TEST_F(UndoSetOnDisk, TheLastRestoreIsRecordedInTheBackupRoot) {
    const BackupFolder folder(scratch.SystemPath("backup"));
    EXPECT_FALSE(ReadLastRestore(folder).has_value());
    WriteLastRestore(folder, {"R2", "2026-12-15 10:05:00", false});
    const std::optional<LastRestore> last = ReadLastRestore(folder);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->restore, "R2");
    EXPECT_EQ(last->made, "2026-12-15 10:05:00");
    EXPECT_FALSE(last->complete);
}

// The next restore's set takes the place of the last one, the files that one moved aside going
// with it; the folder of the old set does not linger to block the set after.
TEST_F(UndoSetOnDisk, ALaterSetReplacesOneThatMovedFilesAside) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    Restore(a);
    test::WriteFile(scratch.Path() / "A" / "Shared.bpl", "user's second");
    for (const char* restore : {"R2", "R3"}) {
        SaveUndoSet(TargetIn(a), {restore, "2026-12-15 10:00:00", false}, jobs);
        Restore(a);
        test::WriteFile(scratch.Path() / "A" / "Shared.bpl", std::string("before ") + restore);
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "backup" / "Undo.old"));
    EXPECT_EQ(test::ReadFile(scratch.Path() / "backup" / "Undo" / "PackageFolder" / "Shared.bpl"),
              "before R2");
}

// Where the backup folder lies on another volume no rename can move a file there: the files the
// restore replaces are stored in the set's archive as they are, not compressed, and go back from
// there. Runs where the host has a second volume (/dev/shm) to put the set on.
TEST_F(UndoSetOnDisk, ASetOnAnotherVolumeStoresTheReplacedFilesAsTheyAre) {
    const fs::path other = fs::path("/dev/shm") / scratch.Path().filename();
    std::error_code error;
    fs::create_directories(other, error);
    struct Removed {
        fs::path path;
        ~Removed() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{other};
    test::WriteFile(scratch.Path() / "probe", "probe");
    if (error || MoveByRename(scratch.SystemPath("probe"), test::ToSystemPath(other / "probe")) !=
                     MoveOutcome::OtherVolume) {
        GTEST_SKIP() << "no second volume here";
    }
    UndoTarget target = TargetIn(a);
    target.undoSet = BackupSet(test::ToSystemPath(other / "Undo"), BackupSet::Kind::Undo);
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
    EXPECT_EQ(jobs.compressJobs, 1);
    EXPECT_FALSE(fs::exists(other / "Undo" / "PackageFolder" / "Shared.bpl"));
    // Stored: the file's bytes stand in the archive as they are.
    EXPECT_NE(test::ReadFile(other / "Undo" / "Bpl.dat").find("user's shared"), std::string::npos);

    Restore(a);
    std::string problem;
    const std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, target);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
    EXPECT_EQ(test::ReadFile(scratch.Path() / "A" / "Shared.bpl"), "user's shared");
    EXPECT_FALSE(fs::exists(scratch.Path() / "A" / "Added.bpl"));
}

// Killed after the set took its place but before a file was moved: the set names it still to
// move. Undone then, it is left where it is; a later restore that keeps the set moves it first.
TEST_F(UndoSetOnDisk, AFileNotYetMovedStaysOnUndoAndIsMovedByTheRestoreThatKeepsTheSet) {
    SaveUndoSet(TargetIn(a), {"R1", "2026-12-15 10:00:00", false}, jobs);
    const fs::path moved = scratch.Path() / "backup" / "Undo" / "PackageFolder" / "Shared.bpl";
    const fs::path shared = scratch.Path() / "A" / "Shared.bpl";
    fs::rename(moved, shared); // as it was before the move

    std::optional<UndoRecord> record = ReadUndoSet(TargetIn(a).undoSet, TargetIn(a));
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(LaterWork(*record).empty()); // as it was is no later work either
    KeepUndoSetFor(*record, TargetIn(a), "R2", jobs);
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_EQ(test::ReadFile(moved), "user's shared");

    // Kept for a record naming another folder than the installation's now: nothing moves there.
    fs::rename(moved, shared);
    KeepUndoSetFor(*record, TargetIn(b), "R3", jobs);
    EXPECT_TRUE(fs::exists(shared));

    std::string problem;
    record = ReadUndoSet(TargetIn(a).undoSet, TargetIn(a));
    EXPECT_EQ(ApplyUndoSet(*record, problem, jobs), UndoOutcome::Done) << problem;
    EXPECT_EQ(test::ReadFile(shared), "user's shared");
}

// What the user did after the restore: a package rebuilt over one it wrote, a key edited after
// its import. A file deleted since is nothing the undo would lose.
TEST_F(UndoSetOnDisk, LaterWorkNamesTheFilesAndKeysChangedSinceTheRestoreLeftThem) {
    test::ScratchRegistryKey scratchKey("Software\\Bokarin Test");
    const std::string library = "Software\\Bokarin Test\\Library";
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(library, true));
    registry.WriteString("Search Path", "$(BDS)\\Lib");
    registry.CloseKey();
    UndoTarget target = TargetIn(a);
    target.libraryKey = library;
    SaveUndoSet(target, {"R1", "2026-12-15 10:00:00", false}, jobs);
    Restore(a);
    NoteKeysLeft(target.undoSet, {{&LibraryRow(), library}});
    std::optional<UndoRecord> record = ReadUndoSet(target.undoSet, target);
    ASSERT_TRUE(record.has_value());
    record->target.libraryKey = library;
    EXPECT_TRUE(LaterWork(*record).empty());

    test::WriteFile(scratch.Path() / "A" / "Added.bpl", "rebuilt by the user");
    ASSERT_TRUE(registry.OpenKey(library, false));
    registry.WriteString("Search Path", "$(BDS)\\Lib;C:\\Mine");
    registry.CloseKey();
    fs::remove(scratch.Path() / "A" / "Shared.bpl");
    EXPECT_EQ(LaterWork(*record),
              (std::vector<std::string>{a + "Added.bpl", "HKEY_CURRENT_USER\\" + library}));
}

// The list of the files a restore writes lies in the backup folder: a line that does not read
// whole is passed over, never half taken.
TEST(UndoChangeList, ReadsBackWhatItWroteAndPassesOverDamagedLines) {
    const UndoFolder folder{
        &PackageFolderRow(TPlatform::Win32), "C:\\Bpl\\", "",
        std::vector<FileChange>{{{"New.bpl", 10, 0x5A215C00u, 0xFFFFFFFFu}, std::nullopt},
                                {{"Old.bpl", 20, 7, 8}, ArchiveEntry{"Old.bpl", 30, 9, 0}}}};
    const std::string text = ChangeListText({folder});
    const auto listed = ReadChangeList(text);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].first, "PackageFolder");
    EXPECT_EQ(listed[0].second.written.crc, 0xFFFFFFFFu);
    EXPECT_EQ(listed[0].second.written.dosTime, 0x5A215C00u);
    EXPECT_FALSE(listed[0].second.replaced.has_value());
    ASSERT_TRUE(listed[1].second.replaced.has_value());
    EXPECT_EQ(listed[1].second.replaced->size, 30u);

    for (const char* damaged : {
             "PackageFolder|A.bpl|1|2",                      // cut short
             "PackageFolder|A.bpl|1|2|3|4",                  // neither added nor replaced
             "Elsewhere|A.bpl|1|2|3",                        // no folder row of that key
             "PackageFolder||1|2|3",                         // no name
             "PackageFolder|A.bpl|1|4294967296|3",           // a time beyond 32 bits
             "PackageFolder|A.bpl|-1|2|3",                   // not a number
             "PackageFolder|A.bpl|99999999999999999999|2|3", // beyond 64 bits
         }) {
        EXPECT_TRUE(ReadChangeList(damaged).empty()) << damaged;
    }
}

} // namespace
} // namespace bk
