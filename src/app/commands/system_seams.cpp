// The real system behind the commands' seams.
#include "app/commands/system_seams.h"

#include "app/backup/package_files.h"
#include "app/backup/restore_preview.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "registry/reg_export.h"

namespace bk {

bool SystemSeams::WindowClassExists(const std::string& className) {
    return TopLevelWindowExists(className);
}

bool SystemSeams::DebuggerPresent() {
    return bk::DebuggerPresent();
}

void SystemSeams::DetectDelphiVersions(TDelphiList* list) {
    bk::DetectDelphiVersions(list);
}

void SystemSeams::CreateFolders(const BackupFolder& root, const BackupSet& set) {
    CreateBackupFolders(root, set);
}

void SystemSeams::WriteRootPath(const BackupSet& set, const std::string& root) {
    bk::WriteRootPath(set, root);
}

std::string SystemSeams::ReadRootPath(const BackupSet& set) {
    return bk::ReadRootPath(set);
}

bool SystemSeams::FileExists(const std::string& path) {
    return bk::FileExists(path);
}

std::vector<std::string> SystemSeams::PackageFiles(const std::string& folder) {
    return ListFilesWithExtension(folder, ".Bpl");
}

std::string SystemSeams::SystemPackageFolder() {
    return bk::SystemPackageFolder();
}

bool SystemSeams::IsFullPath(const std::string& path) {
    return bk::IsFullPath(path);
}

void SystemSeams::ExportKey(const std::string& key, const std::string& file) {
    ExportRegKey(HKEY_CURRENT_USER_KEY, key, file);
}

std::string SystemSeams::RewrittenCopy(const std::string& file, const std::string& oldRoot,
                                       const std::string& newRoot) {
    return ReplaceRootPathInTempCopy(file, oldRoot, newRoot);
}

bool SystemSeams::ImportFile(const std::string& file) {
    StartedProcess started = StartProcess("Regedit.exe /s \"" + file + "\"");
    if (!waitForImports_) {
        return started.Started();
    }
    return started.WaitFor() && started.ExitCode() == 0;
}

std::unique_ptr<CompressJob> SystemSeams::NewCompressJob() {
    return MakeCompressJob();
}

std::unique_ptr<ExtractJob> SystemSeams::NewExtractJob() {
    return MakeExtractJob();
}

void SystemSeams::Save(const UndoTarget& target, const std::string& archive) {
    SaveUndoSet(target, archive);
}

UndoOutcome SystemSeams::Apply(const UndoTarget& target, std::string& problem) {
    return ApplyUndoSet(target, problem);
}

std::vector<std::string> SystemSeams::InstallationChanges(const TDelphiItem& item,
                                                          const BackupSet& set) {
    return PreviewRestore(item, set);
}

std::vector<std::string> SystemSeams::SystemFolderChanges(const BackupSet& system,
                                                          const std::string& systemFolder) {
    return PreviewSystemRestore(system, systemFolder);
}

} // namespace bk
