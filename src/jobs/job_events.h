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

} // namespace bk
