// Everything the main window's logic asks of the rest of the system, behind one seam.
#pragma once

#include "app/archive_jobs.h"
#include "catalogue/delphi_list.h"

#include <memory>
#include <string>

namespace bk {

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
    // cannot be read; the file is then left as it was); start a program, not waiting for it.
    virtual void ExportRegKey(const std::string& key, const std::string& file) = 0;
    virtual void StartProcess(const std::string& commandLine) = 0;

    // A fresh job for one archive.
    virtual std::unique_ptr<CompressJob> NewCompressJob() = 0;
    virtual std::unique_ptr<ExtractJob> NewExtractJob() = 0;
};

} // namespace bk
