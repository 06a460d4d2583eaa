// The real system behind the commands' seams: registry, backup folder, files, jobs, undo sets,
// restore previews.
#pragma once

#include "app/commands/command_seams.h"

namespace bk {

class SystemSeams : public Machine,
                    public BackupStore,
                    public PackageFolders,
                    public RegistryAccess,
                    public ArchiveJobs,
                    public UndoSets,
                    public RestorePreviews {
public:
    // waitForImports: the command line waits for each registry import and checks its exit
    // code; the window starts it and goes on.
    explicit SystemSeams(bool waitForImports) : waitForImports_(waitForImports) {}

    CommandSystem ForCommands() { return {*this, *this, *this, *this, *this, *this}; }

    bool WindowClassExists(const std::string& className) override;
    bool DebuggerPresent() override;
    void DetectDelphiVersions(TDelphiList* list) override;

    void CreateFolders(const BackupFolder& root, const BackupSet& set) override;
    void WriteRootPath(const BackupSet& set, const std::string& root) override;
    std::string ReadRootPath(const BackupSet& set) override;
    bool FileExists(const std::string& path) override;

    std::vector<std::string> PackageFiles(const std::string& folder) override;
    std::string SystemPackageFolder() override;
    bool IsFullPath(const std::string& path) override;

    void ExportKey(const std::string& key, const std::string& file) override;
    std::string RewrittenCopy(const std::string& file, const std::string& oldRoot,
                              const std::string& newRoot) override;
    bool ImportFile(const std::string& file) override;

    std::unique_ptr<CompressJob> NewCompressJob() override;
    std::unique_ptr<ExtractJob> NewExtractJob() override;

    void Save(const UndoTarget& target, const std::string& archive) override;
    UndoOutcome Apply(const UndoTarget& target, std::string& problem) override;

    std::vector<std::string> InstallationChanges(const TDelphiItem& item,
                                                 const BackupSet& set) override;
    std::vector<std::string> SystemFolderChanges(const BackupSet& system,
                                                 const std::string& systemFolder) override;

private:
    bool waitForImports_;
};

} // namespace bk
