// The last step of an update: the new archive takes the old one's name, atomically.
#include "zip/archive_replacement.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

#include <vector>

namespace bk {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

[[noreturn]] void RaiseLastError(const std::string& what) {
    const unsigned long code = LastOSError();
    throw EOSError(what + ". " + SysErrorMessage(code), code);
}

// Copies the whole of `source` into a new file `target`, flushed and on the disk.
void CopyWholeFile(const std::string& source, const std::string& target,
                   const TCreateArchiveFile& createFile) {
    TFileStream input(source, fmOpenRead | fmShareDenyWrite);
    const int64_t size = input.GetSize();
    {
        const std::unique_ptr<TStream> output = createFile(target);
        constexpr int32_t kBlock = 256 * 1024;
        std::vector<char> buffer(kBlock);
        int64_t copied = 0;
        for (;;) {
            const int32_t n = input.Read(buffer.data(), kBlock);
            if (n < 0) {
                throw EReadError("Stream read error");
            }
            if (n == 0) {
                break;
            }
            output->WriteBuffer(buffer.data(), n);
            copied += n;
        }
        if (copied != size) {
            throw EReadError("Stream read error");
        }
    } // the output's buffer is written here; a failure there raises from the destructor's caller
    CommitFileToDisk(target);
    TFileStream check(target, fmOpenRead | fmShareDenyNone);
    if (check.GetSize() != size) {
        throw EWriteError("Stream write error");
    }
}

} // namespace

void CommitFileToDisk(const std::string& path) {
    ScopedFileHandle handle(FileOpen(path, fmOpenReadWrite | fmShareDenyNone));
    if (!handle.IsValid() || !FileCommit(handle.Get())) {
        RaiseLastError("Cannot write file \"" + path + "\" to the disk");
    }
}

void ReplaceArchive(const std::string& finished, const std::string& target,
                    const TCreateArchiveFile& createFile) {
    if (RenameReplacing(finished, target)) {
        return;
    }
    // Most likely another volume. Copying straight over the target would leave a truncated
    // archive behind if the copy failed half-way; a staged copy beside it is renamed instead.
    const std::string staged = MakeUniqueTempFile(FolderOf(target), "BKZ");
    if (staged.empty()) {
        RaiseLastError("Cannot create a temporary file beside \"" + target + "\"");
    }
    try {
        CopyWholeFile(finished, staged, createFile);
        if (!RenameReplacing(staged, target)) {
            RaiseLastError("Cannot replace \"" + target + "\"");
        }
    } catch (...) {
        RemoveFile(staged);
        throw;
    }
    RemoveFile(finished);
}

} // namespace bk
