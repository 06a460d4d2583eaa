// The real system behind the main window's logic.
#include "app/system_services.h"

#include "app/backup_store.h"
#include "app/path_helpers.h"
#include "app/undo_set.h"
#include "catalogue/installation_probe.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "registry/reg_export.h"

namespace bk {

namespace {

// Most methods hand the call on to the free function of the same name in bk. The only state is
// whether StartProcess waits for the program.
class SystemServices : public ShellServices {
public:
    // true makes StartProcess wait and judge the program by its exit code. false returns as soon
    // as the program has started.
    explicit SystemServices(bool waitForPrograms) : waitForPrograms_(waitForPrograms) {}

    bool WindowClassExists(const std::string& className) override {
        return TopLevelWindowExists(className);
    }
    bool DebuggerPresent() override { return bk::DebuggerPresent(); }
    void DetectDelphiVersions(TDelphiList* list) override { bk::DetectDelphiVersions(list); }
    std::string GetBackupPath(const std::string& version) override {
        return bk::GetBackupPath(version);
    }
    void WriteRootPath(const std::string& version, const std::string& root) override {
        bk::WriteRootPath(version, root);
    }
    std::string ReadRootPath(const std::string& version) override {
        return bk::ReadRootPath(version);
    }
    std::string GetFileList(const std::string& folder, const std::string& ext) override {
        return bk::GetFileList(folder, ext);
    }
    std::string ExpandEnvPath(const std::string& text) override { return bk::ExpandEnvPath(text); }
    std::string ThirtyTwoBitView(const std::string& path) override {
        return bk::ThirtyTwoBitView(path);
    }
    std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                          const std::string& newRoot) override {
        return bk::ReplaceRootPathInTempCopy(file, oldRoot, newRoot);
    }
    bool FileExists(const std::string& path) override { return bk::FileExists(path); }
    bool IsFullPath(const std::string& path) override { return bk::IsFullPath(path); }
    void ExportRegKey(const std::string& key, const std::string& file) override {
        // Keys are always exported from the current-user root.
        bk::ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
    }
    bool StartProcess(const std::string& commandLine) override {
        StartedProcess started = bk::StartProcess(commandLine);
        if (!waitForPrograms_) {
            return started.Started();
        }
        // Waiting: a failed wait or any nonzero exit code gives false. For example, exit code 1
        // answers false even though the program ran.
        return started.WaitFor() && started.ExitCode() == 0;
    }
    std::unique_ptr<CompressJob> NewCompressJob() override { return MakeCompressJob(); }
    std::unique_ptr<ExtractJob> NewExtractJob() override { return MakeExtractJob(); }

    // The same undo store is used for saving and applying. Both paths build their target through
    // the helpers below, so a set is applied from where it was saved.
    void SaveUndoSet(const TDelphiItem& item, const std::string& archive) override {
        bk::SaveUndoSet(InstallationUndo(item), archive);
    }
    void SaveSystemUndoSet(const std::string& archive, const std::string& folder) override {
        bk::SaveUndoSet(SystemUndo(folder), archive);
    }
    UndoOutcome UndoRestore(const TDelphiItem& item, std::string& problem) override {
        return ApplyUndoSet(InstallationUndo(item), problem);
    }
    UndoOutcome UndoSystemRestore(const std::string& folder, std::string& problem) override {
        return ApplyUndoSet(SystemUndo(folder), problem);
    }

private:
    UndoTarget InstallationUndo(const TDelphiItem& item) {
        return {GetBackupPath(item.Version()) + "Undo\\", item.BplPath(), item.KnownPackagesKey(),
                item.LibraryKey()};
    }
    UndoTarget SystemUndo(const std::string& folder) {
        return {GetBackupPath("") + "Undo\\", folder, "", ""};
    }

    bool waitForPrograms_;
};

} // namespace

// The class is local to this file, so callers only ever see it through ShellServices.
std::unique_ptr<ShellServices> MakeSystemServices(bool waitForPrograms) {
    return std::make_unique<SystemServices>(waitForPrograms);
}

} // namespace bk
