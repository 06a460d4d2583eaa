// Everything the main window's logic asks of the rest of the system, behind one seam.
#pragma once

#include "app/archive_jobs.h"
#include "catalogue/delphi_list.h"

#include <memory>
#include <string>

namespace bk {

enum class UndoOutcome { Done, NothingSaved, Failed };

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Start-up checks: a top-level window of a class (any title), an attached debugger.
    virtual bool WindowClassExists(const std::string& className) = 0;
    virtual bool DebuggerPresent() = 0;

    // Appends the installations registered for the current user, in the fixed version order.
    virtual void DetectDelphiVersions(TDelphiList* list) = 0;

    // Backup store.
    virtual std::string GetBackupPath(const std::string& version) = 0;
    virtual void WriteRootPath(const std::string& version, const std::string& root) = 0;
    virtual std::string ReadRootPath(const std::string& version) = 0;

    // Path and file helpers.
    virtual std::string GetFileList(const std::string& folder, const std::string& ext) = 0;
    virtual std::string ExpandEnvPath(const std::string& text) = 0;
    // The folder where a 32-bit program's files at this path really are (the IDEs are 32-bit).
    virtual std::string ThirtyTwoBitView(const std::string& path) = 0;
    // The saved package list with the old root rewritten into the new one, in a new
    // temporary file whose path is returned; the saved file is only read.
    virtual std::string ReplaceRootPathInTempCopy(const std::string& file,
                                                  const std::string& oldRoot,
                                                  const std::string& newRoot) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Whether a path names one place whatever the current folder and drive are.
    virtual bool IsFullPath(const std::string& path) = 0;

    // Registry: export a current-user key as REGEDIT4 text (ERegistryException when the key
    // cannot be read; the file is then left as it was). Start a program: the window does not
    // wait for it (false only when it did not start); the command line waits and also answers
    // false when the program reports a failure.
    virtual void ExportRegKey(const std::string& key, const std::string& file) = 0;
    virtual bool StartProcess(const std::string& commandLine) = 0;

    // A fresh job for one archive.
    virtual std::unique_ptr<CompressJob> NewCompressJob() = 0;
    virtual std::unique_ptr<ExtractJob> NewExtractJob() = 0;

    // Where a command is, for the log: its name, then each installation in turn and the system
    // folder (none) last. Nothing by default.
    virtual void CommandStarting(const std::string& /*command*/) {}
    virtual void InstallationStarting(const TDelphiItem* /*item*/) {}

    // Before a restore changes an installation (or the system folder): saves what it is about to
    // replace as the undo set. Raises when it cannot, so no restore goes ahead without a way back.
    virtual void SaveUndoSet(const TDelphiItem& /*item*/, const std::string& /*archive*/) {}
    virtual void SaveSystemUndoSet(const std::string& /*archive*/, const std::string& /*folder*/) {}
    // Puts back the state saved before the last restore; on failure problem says why.
    virtual UndoOutcome UndoRestore(const TDelphiItem& /*item*/, std::string& /*problem*/) {
        return UndoOutcome::NothingSaved;
    }
    virtual UndoOutcome UndoSystemRestore(const std::string& /*folder*/, std::string& /*problem*/) {
        return UndoOutcome::NothingSaved;
    }
};

} // namespace bk
