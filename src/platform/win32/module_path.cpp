// The executable's path from GetModuleFileNameA.
#include "platform/module_path.h"

#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

std::string ExecutableFileName() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A full buffer means the path was cut: try again with more room.
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace bk
