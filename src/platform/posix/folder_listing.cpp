// POSIX folder listings: the folder's names read at once, matched DOS-style and sorted.
#include "platform/folder_listing.h"

#include "platform/listing_backend.h"
#include "platform/posix/posix_support.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace bk {

struct FolderListing::Backend {
    std::string folder; // host path ending in '/'
    std::vector<std::string> names;
    size_t next = 0;
};

void FolderListing::BackendDeleter::operator()(Backend* backend) const {
    delete backend;
}

namespace detail {

const int kNoMoreFiles = ENOENT;

namespace {

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// DOS mask matching: * and ? over the whole name, ASCII letters folded. As on Windows, a name
// without a dot also matches as if it ended in one, so "*.*" takes every name and "*." takes
// the names without an extension.
bool MaskMatches(const std::string& mask, const std::string& name) {
    auto match = [&mask](const std::string& text) {
        size_t m = 0, t = 0, starMask = std::string::npos, starText = 0;
        while (t < text.size()) {
            if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(text[t]))) {
                ++m;
                ++t;
            } else if (m < mask.size() && mask[m] == '*') {
                starMask = m++;
                starText = t;
            } else if (starMask != std::string::npos) {
                m = starMask + 1;
                t = ++starText;
            } else {
                return false;
            }
        }
        while (m < mask.size() && mask[m] == '*') {
            ++m;
        }
        return m == mask.size();
    };
    return match(name) || (name.find('.') == std::string::npos && match(name + "."));
}

bool LessByName(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool FillEntry(const std::string& folder, const std::string& name, TSearchRec& entry) {
    struct stat info {};
    const std::string path = folder + name;
    // A dangling symbolic link still lists, as the link itself.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) {
        return false;
    }
    entry.Name = name;
    entry.ShortName.clear();
    entry.Attr = posix::AttributesOf(name, info);
    entry.Size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
    entry.Time = posix::DosDateTimeOf(info.st_mtime);
    return true;
}

} // namespace

int ListingOpen(const std::string& pathAndMask,
                std::unique_ptr<FolderListing::Backend, FolderListing::BackendDeleter>& backend,
                TSearchRec& entry) {
    const std::string hostPath = posix::HostPath(pathAndMask);
    const size_t slash = hostPath.find_last_of('/');
    std::string folder = slash == std::string::npos ? "./" : hostPath.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (mask.empty()) {
        return ENOENT;
    }
    auto listing = std::unique_ptr<FolderListing::Backend, FolderListing::BackendDeleter>(
        new FolderListing::Backend{folder, {}, 0});
    if (mask.find_first_of("*?") == std::string::npos) {
        listing->names.push_back(mask);
    } else {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            return errno;
        }
        while (const dirent* item = readdir(dir)) {
            if (MaskMatches(mask, item->d_name)) {
                listing->names.emplace_back(item->d_name);
            }
        }
        closedir(dir);
        std::sort(listing->names.begin(), listing->names.end(), LessByName);
    }
    const int result = ListingNext(*listing, entry);
    if (result == 0) {
        backend = std::move(listing);
    }
    return result;
}

int ListingNext(FolderListing::Backend& backend, TSearchRec& entry) {
    // Names that vanished since the folder was read are passed over.
    while (backend.next < backend.names.size()) {
        if (FillEntry(backend.folder, backend.names[backend.next++], entry)) {
            return 0;
        }
    }
    return kNoMoreFiles;
}

} // namespace detail
} // namespace bk
