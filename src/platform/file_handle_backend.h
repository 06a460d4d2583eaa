// What each platform's file handles provide to the portable part of the file layer.
#pragma once

#include "platform/file_handle.h"

namespace bk::detail {

// Writes count bytes, all of them unless the system refuses: the count written, or -1 when
// nothing was. Untouched by fault injection, which FileWrite adds on top.
int32_t WriteToHandle(FileHandle handle, const void* buffer, int32_t count);

} // namespace bk::detail
