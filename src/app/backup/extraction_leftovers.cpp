// Finding and removing the temporary files of an extraction that was killed part way.
#include "app/backup/extraction_leftovers.h"

#include "platform/file_system.h"
#include "platform/folder_listing.h"

#include <cctype>

namespace bk {

bool IsExtractionLeftoverName(const std::string& name) {
    const auto upper = [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    if (name.size() < 8 || name.size() > 11) {
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (upper(name[i]) != "BKZ"[i]) {
            return false;
        }
    }
    const size_t digits = name.size() - 7; // "BKZ" before, ".TMP" after
    for (size_t i = 3; i < 3 + digits; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    const std::string suffix = name.substr(3 + digits);
    return suffix.size() == 4 && suffix[0] == '.' && upper(suffix[1]) == 'T' &&
           upper(suffix[2]) == 'M' && upper(suffix[3]) == 'P';
}

std::vector<std::string> RemoveExtractionLeftovers(const std::string& folder) {
    std::vector<std::string> found;
    {
        FolderListing listing;
        // Hidden and system ones too: the extraction's files are plain, but the attributes of
        // a leftover are no reason to keep it.
        for (int result = listing.First(folder + "BKZ*.TMP", faHidden | faSysFile); result == 0;
             result = listing.Next()) {
            if (IsExtractionLeftoverName(listing.Entry().Name)) {
                found.push_back(folder + listing.Entry().Name);
            }
        }
    }
    std::vector<std::string> removed;
    for (const std::string& path : found) {
        FileSetAttr(path, faArchive);
        if (RemoveFile(path)) {
            removed.push_back(path);
        }
    }
    return removed;
}

} // namespace bk
