// The three callbacks every archive job offers, bound like the platform's event handlers.
#pragma once

#include "platform/persistent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bk {

// sender is the archive component for progress and completion, the job for errors.
using TJobProgressEvent = std::function<void(TObject* sender, int32_t percent)>;
using TJobCompleteEvent = std::function<void(TObject* sender, int32_t fileCount)>;
using TJobErrorEvent = std::function<void(TObject* sender)>;
// The file a job is at: the source file it reads into the archive, or the file it writes out.
using TJobFileEvent = std::function<void(const std::string& file)>;

// Why a job left a file out while it went on with the others.
enum class TJobSkipCause {
    Unreadable,  // a source file could not be opened (locked, no rights)
    NotReplaced, // a destination file could not be written (read-only, in use, no rights)
    Encrypted,   // an entry needs a password
    Damaged,     // an entry's data failed its size or CRC-32 check
    ForeignName, // an entry that is no plain file name of the kinds the folder takes (a
                 // subfolder, "..", a drive, a stream, a device, another extension): not written
};

// One file a job left out: the source file's path (compress job) or the destination path of
// the entry (extract job).
struct TJobSkip {
    std::string file;
    TJobSkipCause cause;
};

} // namespace bk
