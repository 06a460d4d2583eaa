// Environment variables and Windows-style %NAME% expansion on POSIX.
#include "platform/environment.h"

#include "platform/text.h"

#include <cstdlib>
#include <cstring>

// C linkage, as <unistd.h> declares it too: the two declarations then agree in any order.
extern "C" char** environ;

namespace bk {

namespace {

// Windows variable names ignore case ("systemroot" finds SystemRoot); POSIX names do not, so
// an exact match is tried first, then any match ignoring case.
const char* FindVariable(const std::string& name) {
    if (name.empty() || name.find('=') != std::string::npos) {
        return nullptr;
    }
    if (const char* value = std::getenv(name.c_str())) {
        return value;
    }
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr && static_cast<size_t>(equals - *entry) == name.size() &&
            SameTextAscii(std::string(*entry, name.size()), name)) {
            return equals + 1;
        }
    }
    return nullptr;
}

} // namespace

std::string GetEnvVariable(const std::string& name) {
    const char* value = FindVariable(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool SetEnvVariable(const std::string& name, const std::string& value) {
    return !name.empty() && setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnvVariable(const std::string& name) {
    return !name.empty() && unsetenv(name.c_str()) == 0;
}

bool ExpandEnvironmentText(const std::string& text, std::string& expanded) {
    expanded.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('%', pos);
        if (open == std::string::npos) {
            break;
        }
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            break;
        }
        expanded.append(text, pos, open - pos);
        const char* value = FindVariable(text.substr(open + 1, close - open - 1));
        if (value != nullptr) {
            expanded += value;
            pos = close + 1;
        } else {
            // An unknown name stays as written; its closing % may open the next reference.
            expanded += '%';
            expanded.append(text, open + 1, close - open - 1);
            pos = close;
        }
    }
    expanded.append(text, pos, std::string::npos);
    return true;
}

} // namespace bk
