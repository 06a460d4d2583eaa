// Opening an existing archive for update, keeping a damaged one, and testing a written one.
#include "jobs/archive_check.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "zip/archive_test.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

namespace bk {

namespace {

constexpr int kMaxKeptCopies = 1000;

} // namespace

bool ArchiveOpensForUpdate(const std::string& path) {
    TUnZipper probe;
    probe.SetZipName(path);
    try {
        probe.EnsureOpen();
    } catch (const EZipperException&) {
        return false;
    } catch (const EZLibError&) {
        return false;
    }
    probe.ClearArchive();
    return true;
}

std::string SetDamagedArchiveAside(const std::string& path) {
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        std::string kept = path;
        kept += ".damaged";
        if (n > 1) {
            kept += '.';
            kept += std::to_string(n);
        }
        if (FileExists(kept) || DirectoryExists(kept)) {
            continue;
        }
        // Renaming fails when the name was taken meanwhile; nothing is overwritten.
        if (RenameFile(path, kept)) {
            return kept;
        }
        break;
    }
    throw EFCreateError("Cannot set the damaged archive " + path + " aside");
}

bool ArchiveIsIntact(const std::string& path) {
    // The job runs from the window, which stays live while the archive is read back.
    ArchiveTestOptions options;
    options.processMessages = true;
    return TestArchive(path, options).Intact();
}

} // namespace bk
