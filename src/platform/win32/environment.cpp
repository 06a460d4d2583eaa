// Environment variables and %NAME% expansion through the ANSI functions of Windows.
#include "platform/environment.h"

#include "platform/win32/windows_api.h"

#include <vector>

namespace bk {

std::string GetEnvVariable(const std::string& name) {
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

bool SetEnvVariable(const std::string& name, const std::string& value) {
    return SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}

bool UnsetEnvVariable(const std::string& name) {
    return SetEnvironmentVariableA(name.c_str(), nullptr) != 0;
}

bool ExpandEnvironmentText(const std::string& text, std::string& expanded) {
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), buffer.data(),
                                                       static_cast<DWORD>(buffer.size()));
        if (needed == 0) {
            return false;
        }
        // The count includes the terminating zero; for a double-byte code page it may be an
        // estimate, so the text is taken up to its zero.
        if (needed <= buffer.size()) {
            expanded.assign(buffer.data());
            return true;
        }
        buffer.resize(needed + 1);
    }
}

} // namespace bk
