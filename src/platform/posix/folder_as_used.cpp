// The folder as Windows would use it, on POSIX: Windows' normalisation of the text, then realpath
// of the longest part that exists.
#include "platform/folder_as_used.h"

#include "platform/file_system.h"
#include "platform/posix/posix_support.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace bk {

namespace {

// The path's parts as Windows normalises them: runs of separators and "." parts gone, ".."
// taking the part before it away (never above the root), and the trailing dots and spaces of
// every other part dropped, as Windows drops them from the last part (from a middle part it drops
// one dot only, and the path then leads nowhere: dropping them all reads it the safe way); a part
// of dots and spaces alone ("...") is then nothing and goes too.
std::vector<std::string> NormalisedParts(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        const size_t last = part.find_last_not_of(". ");
        part.erase(last == std::string::npos ? 0 : last + 1);
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

} // namespace

std::string FolderAsUsed(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::string full = folder;
    if (full[0] != '\\' && full[0] != '/') {
        full = CurrentFolder() + "\\" + full;
    }
    std::string head;
    for (const std::string& part : NormalisedParts(full)) {
        head += "/" + part;
    }
    if (head.empty()) {
        head = "/";
    }
    // The longest part that exists, as realpath names it; the rest as normalised.
    std::string tail;
    std::string named;
    for (;;) {
        char resolved[PATH_MAX];
        if (realpath(head.c_str(), resolved) != nullptr) {
            named = resolved;
            if (!tail.empty() && named.back() == '/') {
                named.pop_back();
            }
            named += tail;
            break;
        }
        const size_t slash = head.find_last_of('/');
        if (slash == std::string::npos || head == "/") {
            named = head + tail;
            break;
        }
        tail = head.substr(slash) + tail;
        head.erase(slash == 0 ? 1 : slash);
    }
    return posix::SystemPath(named);
}

} // namespace bk
