// Whole-file saves through a temporary file renamed into place.
#include "platform/file_replace.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/temp_file.h"

#include <algorithm>

namespace bk {

namespace {

std::string CreateError(const std::string& path) {
    return "Cannot create file \"" + path + "\". " + SysErrorMessage(LastOSError());
}

} // namespace

void SaveFileReplacing(const std::string& path, const std::string& bytes) {
    // Refused before anything is written: a read-only file, or one a program holds open without
    // sharing (which Windows would not let the rename replace either).
    if (FileExists(path)) {
        ScopedFileHandle probe(FileOpen(path, fmOpenWrite | fmShareDenyNone));
        if (!probe.IsValid()) {
            throw EFCreateError(CreateError(path));
        }
    }
    TempFile temporary = TempFile::Beside(path);
    if (!temporary.Created()) {
        throw EFCreateError(CreateError(path));
    }
    const FileHandle file = temporary.Open().Handle();
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const auto chunk = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 20));
        ok = FileWrite(file, bytes.data() + done, chunk) == chunk;
        done += static_cast<size_t>(chunk);
    }
    if (!ok || !temporary.Keep(path, true)) {
        // The reason is taken before the temporary file goes, which may set another.
        throw EWriteError("Cannot write file \"" + path + "\". " + SysErrorMessage(LastOSError()));
    }
}

} // namespace bk
