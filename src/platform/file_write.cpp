// Writing through a file handle, where the fault-injection seam cuts writes short for tests.
#include "platform/fault_seam.h"
#include "platform/file_handle_backend.h"

namespace bk {

int32_t FileWrite(FileHandle handle, const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    const int32_t allowed = fault::WriteAllowance(count);
    if (allowed < count) {
        if (allowed == 0) {
            return -1;
        }
        const int32_t written = detail::WriteToHandle(handle, buffer, allowed);
        fault::detail::SetInjectedError(true);
        return written;
    }
    return detail::WriteToHandle(handle, buffer, count);
}

} // namespace bk
