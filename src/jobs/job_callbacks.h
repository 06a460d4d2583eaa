// The three callbacks through which an archive job reports to the window that runs it.
#pragma once

#include "platform/persistent.h"

#include <cstdint>
#include <functional>

namespace bk {

using TJobProgressEvent = std::function<void(TObject* sender, int32_t percent)>;
using TJobCompleteEvent = std::function<void(TObject* sender, int32_t fileCount)>;
using TJobErrorEvent = std::function<void(TObject* sender)>;

} // namespace bk
