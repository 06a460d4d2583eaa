// The services behind a command with every step written to the command log and counted.
#pragma once

#include "app/command_log.h"
#include "app/shell_services.h"

#include <string>

namespace bk {

// Forwards every call to the real services. Each step that changes something (a key exported,
// the root recorded or rewritten, a registry import, an archive written or extracted, an undo
// set saved or applied) gives one log line naming the command, the installation (or the system
// folder), the file or key, and the outcome; an error that escapes a step is logged and goes on.
class LoggingServices : public ShellServices {
public:
    LoggingServices(ShellServices& inner, CommandLog& log) : inner_(inner), log_(log) {}

    int FailedSteps() const { return failedSteps_; }
    int Steps() const { return steps_; }
    void ResetCounts() { failedSteps_ = steps_ = 0; }

    // A step of the command that the caller runs itself (the command line's own commands).
    void Record(const std::string& subject, bool ok, const std::string& outcome);

    bool WindowClassExists(const std::string& className) override;
    bool DebuggerPresent() override;
    void DetectDelphiVersions(TDelphiList* list) override;
    std::string GetBackupPath(const std::string& version) override;
    void WriteRootPath(const std::string& version, const std::string& root) override;
    std::string ReadRootPath(const std::string& version) override;
    std::string GetFileList(const std::string& folder, const std::string& ext) override;
    std::string ExpandEnvPath(const std::string& text) override;
    std::string ThirtyTwoBitView(const std::string& path) override;
    std::string ReplaceRootPathInTempCopy(const std::string& file, const std::string& oldRoot,
                                          const std::string& newRoot) override;
    bool FileExists(const std::string& path) override;
    bool IsFullPath(const std::string& path) override;
    void ExportRegKey(const std::string& key, const std::string& file) override;
    bool StartProcess(const std::string& commandLine) override;
    std::unique_ptr<CompressJob> NewCompressJob() override;
    std::unique_ptr<ExtractJob> NewExtractJob() override;
    void CommandStarting(const std::string& command) override;
    void InstallationStarting(const TDelphiItem* item) override;
    void SaveUndoSet(const TDelphiItem& item, const std::string& archive) override;
    void SaveSystemUndoSet(const std::string& archive, const std::string& folder) override;
    UndoOutcome UndoRestore(const TDelphiItem& item, std::string& problem) override;
    UndoOutcome UndoSystemRestore(const std::string& folder, std::string& problem) override;

private:
    // Runs one step; an error leaving it is logged as the step's outcome and raised again.
    template <class Step> auto Logged(const std::string& subject, Step step);

    ShellServices& inner_;
    CommandLog& log_;
    std::string command_ = "window";
    std::string installation_;
    int steps_ = 0;
    int failedSteps_ = 0;
};

// The log line's installation field for the system folder.
inline constexpr char kSystemFolderLogName[] = "System32";

} // namespace bk
