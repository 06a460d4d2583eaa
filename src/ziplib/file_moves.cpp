// Moving files into place without ever losing the old one.
#include "ziplib/file_moves.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temp_file.h"

#include <vector>

namespace bk {

namespace {

// The engine's messages 203 and 202.
constexpr const char* kErrorText = "Error";
constexpr const char* kCouldNotCopyText = "Could not copy from ";

// Copies source into a fresh file beside target; the bytes are on the disk before the caller
// renames the copy into place. The copy is proven whole: a read that fails is an error
// (EReadError), never taken for the end of the file, and the copy must be as long as the source
// was when it was opened.
TempFile CopyBesideTarget(const std::string& source, const std::string& target, int64_t& copied) {
    TFileStream in(source, fmOpenRead | fmShareDenyWrite);
    const int64_t size = in.GetSize();
    in.SetPosition(0);
    TempFile copy = TempFile::Beside(target);
    if (!copy.Created()) {
        throw EFCreateError("Cannot create a temporary file beside \"" + target + "\". " +
                            SysErrorMessage(LastOSError()));
    }
    TFileStream& out = copy.Open();
    std::vector<char> block(64 * 1024);
    copied = 0;
    for (;;) {
        const int32_t n = FileRead(in.Handle(), block.data(), static_cast<int32_t>(block.size()));
        if (n < 0) {
            throw EReadError("Cannot read file \"" + source + "\". " +
                             SysErrorMessage(LastOSError()));
        }
        if (n == 0) {
            break;
        }
        out.WriteBuffer(block.data(), n);
        copied += n;
    }
    if (copied != size) {
        throw EReadError("Cannot read file \"" + source +
                         "\". Its size changed while it was being copied.");
    }
    if (!copy.Close(true)) {
        throw EWriteError("Stream write error");
    }
    return copy;
}

} // namespace

void MoveOrCopyFile(const std::string& source, const std::string& target) {
    {
        CriticalErrorsSilenced silenced;
        if (RenameReplacing(source, target)) {
            return;
        }
    }
    int64_t copied = 0;
    TempFile copy = CopyBesideTarget(source, target, copied);
    if (copied == 0) {
        throw Exception(std::string(kErrorText) + ": " + kCouldNotCopyText + source + " -> " +
                        target);
    }
    if (!copy.Keep(target)) {
        throw EFCreateError("Cannot create file \"" + target + "\". " +
                            SysErrorMessage(LastOSError()));
    }
}

} // namespace bk
