// Opening an existing archive for update, keeping a damaged one, and testing a written one.
#include "jobs/archive_check.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

namespace bk {

namespace {

constexpr int kMaxKeptCopies = 1000;

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string(".\\") : path.substr(0, cut + 1);
}

// A file to decode entries into: in the temporary folder, else beside the archive (where the
// job has just written, so it can write).
std::string ScratchFile(const std::string& archive) {
    std::string scratch = MakeUniqueTempFile(TempFolder(), "BKV");
    if (scratch.empty()) {
        scratch = MakeUniqueTempFile(FolderOf(archive), "BKV");
    }
    return scratch;
}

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
    const std::string scratch = ScratchFile(path);
    if (scratch.empty()) {
        return false;
    }
    bool intact = true;
    try {
        TUnZipper reader;
        reader.SetZipName(path);
        // Without an end record there is nothing to rebuild from: the archive is not whole.
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.OpenArchive();
        int32_t files = 0;
        for (int32_t i = 0; i < reader.Count(); ++i) {
            if (!reader.Entry(i).FileName().empty()) {
                ++files;
            }
        }
        reader.DoAll = true;
        reader.RecreateDirs = false;
        reader.OverwriteMode = Always;
        reader.RetainAttributes = false;
        reader.OnStartUnZip = [&scratch](TObject*, int32_t, std::string& fname, bool&) {
            fname = scratch;
        };
        reader.OnSkippingFile = [&intact](TObject*, TSkipReason, const std::string&, int32_t,
                                          bool&) { intact = false; };
        reader.OnBadCRC = [&intact](TObject*, uint32_t, uint32_t, int32_t) { intact = false; };
        const int32_t decoded = reader.UnZip();
        // A directory the reader had to rebuild from the local headers was not as written.
        if (reader.Repaired || decoded != files) {
            intact = false;
        }
    } catch (const Exception&) {
        intact = false;
    }
    RemoveFile(scratch);
    return intact;
}

} // namespace bk
