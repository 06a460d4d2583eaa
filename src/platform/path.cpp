// Path splitting by backslashes and drive colons.
#include "platform/path.h"

namespace bk {

size_t LastSeparatorOf(const std::string& path, size_t before) {
    return path.find_last_of("\\:", before);
}

std::string FolderPartOf(const std::string& path) {
    const size_t cut = LastSeparatorOf(path);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string NamePartOf(const std::string& path) {
    const size_t cut = LastSeparatorOf(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool HasFolderPart(const std::string& path) {
    return path.find_first_of("\\:") != std::string::npos;
}

std::string DrivePartOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path.substr(0, 2);
    }
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: up to the backslash after the share name.
        const size_t server = path.find('\\', 2);
        if (server == std::string::npos) {
            return path;
        }
        const size_t share = path.find('\\', server + 1);
        return share == std::string::npos ? path : path.substr(0, share);
    }
    return {};
}

} // namespace bk
