// Moving files into place without ever losing the old one.
#include "ziplib/file_moves.h"

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/path.h"

#include <vector>

namespace bk {

namespace {

// The engine's messages 203 and 202.
constexpr const char* kErrorText = "Error";
constexpr const char* kCouldNotCopyText = "Could not copy from ";

std::string FolderOf(const std::string& path) {
    const std::string folder = FolderPartOf(path);
    return folder.empty() ? std::string(".\\") : folder;
}

// Copies source into a fresh file beside target and returns its path; the bytes are on the disk
// before the caller renames the copy into place. The copy is proven whole: a read that fails is
// an error (EReadError), never taken for the end of the file, and the copy must be as long as
// the source was when it was opened.
std::string CopyBesideTarget(const std::string& source, const std::string& target,
                             int64_t& copied) {
    TFileStream in(source, fmOpenRead | fmShareDenyWrite);
    const int64_t size = in.GetSize();
    in.SetPosition(0);
    const std::string temp = MakeTempFileName(FolderOf(target));
    try {
        TFileStream out(temp, fmCreate);
        std::vector<char> block(64 * 1024);
        copied = 0;
        for (;;) {
            const int32_t n =
                FileRead(in.Handle(), block.data(), static_cast<int32_t>(block.size()));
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
                             "\". Its size changed while it was "
                             "being copied.");
        }
        if (!FileCommit(out.Handle())) {
            throw EWriteError("Stream write error");
        }
    } catch (...) {
        RemoveFile(temp);
        throw;
    }
    return temp;
}

} // namespace

bool RenameOverFile(const std::string& source, const std::string& target) {
    if (AnsiCompareText(DrivePartOf(source), DrivePartOf(target)) != 0) {
        return false;
    }
    CriticalErrorsSilenced silenced;
    const std::string parked = target + "$$$";
    const bool hadTarget = FileExists(target);
    if (hadTarget && !RenameFile(target, parked)) {
        return false;
    }
    if (!RenameFile(source, target)) {
        if (hadTarget) {
            RenameFile(parked, target);
        }
        return false;
    }
    if (FileExists(parked)) {
        RemoveFile(parked);
    }
    return true;
}

void MoveOrCopyFile(const std::string& source, const std::string& target) {
    if (RenameOverFile(source, target)) {
        return;
    }
    int64_t copied = 0;
    const std::string copy = CopyBesideTarget(source, target, copied);
    if (copied == 0) {
        RemoveFile(copy);
        throw Exception(std::string(kErrorText) + ": " + kCouldNotCopyText + source + " -> " +
                        target);
    }
    if (!RenameReplacing(copy, target)) {
        const unsigned long error = LastOSError();
        RemoveFile(copy);
        throw EFCreateError("Cannot create file \"" + target + "\". " + SysErrorMessage(error));
    }
}

std::string MakeTempFileName(const std::string& folder) {
    const std::string path = MakeUniqueTempFile(folder, "BKZ", 0);
    if (path.empty()) {
        throw EFCreateError("Cannot create a temporary file in \"" + folder + "\". " +
                            SysErrorMessage(LastOSError()));
    }
    return path;
}

} // namespace bk
