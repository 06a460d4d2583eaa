// Testing an archive entry by entry into a scratch file, with the cause of every failure.
#include "zip/archive_test.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/temp_file.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

#include <cstdio>

namespace bk {

const char kLostEntryCause[] = "lost (listed in the central directory, but the rebuilt "
                               "directory found no local header for it)";

namespace {

// The file that reserves the name entries are decoded into: in the temporary folder, else
// beside the archive (where a job has just written, so it can write). It stays while the
// entries are decoded, so no other program's temporary file can take the name; it is always
// discarded.
TempFile ScratchFile(const std::string& archive) {
    TempFile scratch = TempFile::In(TempFolder());
    if (!scratch.Created()) {
        scratch = TempFile::Beside(archive);
    }
    if (!scratch.Created()) {
        throw Exception("no scratch file can be created in " + TempFolder());
    }
    return scratch;
}

std::string CrcCause(std::vector<std::string>& messages, uint32_t computed, uint32_t stored) {
    std::string cause;
    for (const std::string& message : messages) {
        cause += message + ", ";
    }
    messages.clear();
    char text[80];
    std::snprintf(text, sizeof text, "CRC-32 %08X, expected %08X", computed, stored);
    return cause + text;
}

void DecodeEveryEntry(TUnZipper& reader, const std::string& scratch,
                      std::vector<std::string>& messages, ArchiveTestResult& result) {
    int32_t current = -1;
    int32_t resumeAfter = -1;
    auto fail = [&](int32_t index, const std::string& cause) {
        result.failures.push_back({reader.Entry(index).FullName(), cause});
    };
    reader.RecreateDirs = false;
    reader.OverwriteMode = Always;
    reader.RetainAttributes = false;
    reader.OnStartUnZip = [&](TObject*, int32_t index, std::string& fname, bool& skip) {
        skip = index <= resumeAfter;
        current = index;
        fname = scratch;
    };
    // The scratch file goes after each entry: the next one is then renamed into place without
    // replacing a file, which ext4 would flush to disk first, every time.
    reader.OnEndUnZip = [&](TObject*, int32_t, const std::string&) {
        ++result.passed;
        RemoveFile(scratch);
    };
    reader.OnSkippingFile = [&](TObject*, TSkipReason reason, const std::string&, int32_t index,
                                bool&) {
        fail(index, reason == srBadPassword ? "encrypted (not supported)"
                                            : "scratch file cannot be written");
    };
    reader.OnBadCRC = [&](TObject*, uint32_t computed, uint32_t stored, int32_t index) {
        fail(index, CrcCause(messages, computed, stored));
    };
    // An entry whose data cannot be decoded ends a run; the next run resumes after it.
    for (;;) {
        reader.DoAll = true;
        current = -1;
        try {
            reader.UnZip();
            return;
        } catch (const EZipperException& error) {
            if (current < 0 || dynamic_cast<const EUserCanceled*>(&error) != nullptr) {
                throw;
            }
            fail(current, error.Message());
        } catch (const EZLibError& error) {
            if (current < 0) {
                throw;
            }
            fail(current, "damaged deflate data (zlib: " + error.Message() + ")");
        }
        resumeAfter = current;
    }
}

} // namespace

ArchiveTestResult TestArchive(const std::string& path, const ArchiveTestOptions& options) {
    ArchiveTestResult result;
    std::vector<std::string> messages;
    TempFile scratch;
    std::string decoded;
    try {
        TUnZipper reader;
        reader.DoProcessMessages = options.processMessages;
        reader.IncompleteZipMode = izAssumeNotAZip;
        reader.OnHandleMessage = [&messages](TObject*, int32_t, const std::string& text,
                                             const std::string&, uint32_t, int32_t& answer) {
            messages.push_back(text);
            answer = 1; // OK; no yes/no question is asked, overwriting is decided up front
        };
        if (options.onProgress) {
            reader.OnTotalPercentDone = [&options](TObject*, int32_t percent) {
                options.onProgress(percent);
            };
        }
        reader.SetZipName(path);
        reader.OpenArchive();
        result.repaired = reader.Repaired;
        for (int32_t i = 0; i < reader.Count(); ++i) {
            if (!reader.Entry(i).FileName().empty()) {
                ++result.files;
            }
        }
        scratch = ScratchFile(path);
        // A name no temporary file is given: removed after each entry, it stays this test's.
        decoded = scratch.Path() + ".entry";
        DecodeEveryEntry(reader, decoded, messages, result);
        for (const std::string& lost : reader.LostEntries) {
            result.failures.push_back({lost, kLostEntryCause});
        }
    } catch (const Exception& error) {
        result.error = error.Message();
    }
    if (!decoded.empty()) {
        RemoveFile(decoded);
    }
    scratch.Discard();
    return result;
}

} // namespace bk
