// The real system behind the main window's logic.
#include "app/system_services.h"

#include "app/backup_store.h"
#include "app/path_helpers.h"
#include "catalogue/installation_probe.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "registry/reg_export.h"

namespace bk {

namespace {

class SystemServices : public ShellServices {
public:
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
        bk::ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
    }
    void StartProcess(const std::string& commandLine) override {
        // Not waited for, and whether it started is not looked at: the editor reports itself.
        bk::StartProcess(commandLine);
    }
    std::unique_ptr<CompressJob> NewCompressJob() override { return MakeCompressJob(); }
    std::unique_ptr<ExtractJob> NewExtractJob() override { return MakeExtractJob(); }
};

} // namespace

std::unique_ptr<ShellServices> MakeSystemServices() {
    return std::make_unique<SystemServices>();
}

} // namespace bk
