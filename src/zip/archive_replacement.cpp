// The last step of an update: the new archive takes the old one's name.
#include "zip/archive_replacement.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "ziplib/file_moves.h"

namespace bk {

void CommitFileToDisk(const std::string& path) {
    ScopedFileHandle handle(FileOpen(path, fmOpenReadWrite | fmShareDenyNone));
    if (!handle.IsValid() || !FileCommit(handle.Get())) {
        const unsigned long code = LastOSError();
        throw EOSError("Cannot write file \"" + path + "\" to the disk. " + SysErrorMessage(code),
                       code);
    }
}

void ReplaceArchive(const std::string& finished, const std::string& target) {
    try {
        MoveOrCopyFile(finished, target);
    } catch (...) {
        RemoveFile(finished);
        throw;
    }
    // After a copy across volumes the finished file is still where it was written.
    RemoveFile(finished);
}

} // namespace bk
