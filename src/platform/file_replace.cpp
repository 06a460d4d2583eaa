// Whole-file saves through a temporary file renamed into place.
#include "platform/file_replace.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"

#include <algorithm>

namespace bk {

namespace {

std::string CreateError(const std::string& path) {
    return "Cannot create file \"" + path + "\". " + SysErrorMessage(LastOSError());
}

} // namespace

void SaveFileReplacing(const std::string& path, const std::string& bytes) {
    // Replacing by rename would get past a read-only file on POSIX; it is refused as on Windows.
    if (FileExists(path)) {
        ScopedFileHandle probe(FileOpen(path, fmOpenWrite | fmShareDenyNone));
        if (!probe.IsValid()) {
            throw EFCreateError(CreateError(path));
        }
    }
    const std::string temporary = path + ".~tmp";
    ScopedFileHandle file(FileCreate(temporary));
    if (!file.IsValid()) {
        throw EFCreateError(CreateError(temporary));
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const auto chunk = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 20));
        ok = FileWrite(file.Get(), bytes.data() + done, chunk) == chunk;
        done += static_cast<size_t>(chunk);
    }
    ok = ok && FileCommit(file.Get());
    file.Reset();
    if (!ok || !RenameReplacing(temporary, path)) {
        const std::string reason = SysErrorMessage(LastOSError());
        RemoveFile(temporary);
        throw EWriteError("Cannot write file \"" + path + "\". " + reason);
    }
}

} // namespace bk
