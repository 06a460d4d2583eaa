// Following Windows' search for a package's imported packages through the IDE's folders.
#include "catalogue/package_search.h"

#include "platform/path.h"
#include "platform/text.h"

#include <set>
#include <utility>

namespace bk {

namespace {

// Compares only the last four characters, ignoring ASCII case, so "VCL.BPL" counts and a name
// shorter than ".bpl" never does.
bool EndsWithBpl(const std::string& name) {
    constexpr size_t kSuffix = 4;
    return name.size() >= kSuffix && SameTextAscii(name.substr(name.size() - kSuffix), ".bpl");
}

} // namespace

std::vector<std::string> SplitSearchPath(const std::string& pathText) {
    std::vector<std::string> folders;
    size_t from = 0;
    // The "<=" lets the text after the last ';' be read as a part too. An empty text gives one
    // empty part, which is skipped, so the result is empty.
    while (from <= pathText.size()) {
        size_t end = pathText.find(';', from);
        if (end == std::string::npos) {
            end = pathText.size();
        }
        std::string part = Trim(pathText.substr(from, end - from));
        // Example: the part ` " C:\Tools " ` trims to `" C:\Tools "`, loses its quotes and trims
        // again to "C:\Tools". A lone `"` is shorter than two and stays as it is.
        if (part.size() >= 2 && part.front() == '"' && part.back() == '"') {
            part = Trim(part.substr(1, part.size() - 2));
        }
        if (!part.empty()) {
            folders.push_back(std::move(part));
        }
        from = end + 1;
    }
    return folders;
}

std::vector<std::string> PackageSearchFolders(const std::string& packagePath,
                                              const TPackageSearchPlaces& places) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder) {
        // The key is upper-cased and given a trailing backslash, so "C:\Bin" and "c:\bin\" count
        // as one folder, which keeps its first spelling and place.
        if (!folder.empty() && seen.insert(UpperAscii(WithTrailingBackslash(folder))).second) {
            folders.push_back(folder);
        }
    };
    // The package's folder: a bare name has none.
    add(FolderPartOf(packagePath));
    add(places.ideBin);
    for (const std::string& folder : places.systemFolders) {
        add(folder);
    }
    for (const std::string& folder : places.pathFolders) {
        add(folder);
    }
    return folders;
}

std::vector<std::string> MissingImportedPackages(const std::string& packagePath,
                                                 const std::vector<std::string>& imports,
                                                 const TPackageSearchPlaces& places,
                                                 const TFileExistsCheck& exists) {
    const std::vector<std::string> folders = PackageSearchFolders(packagePath, places);
    std::vector<std::string> missing;
    std::set<std::string> judged;
    for (const std::string& name : imports) {
        // A name goes into the judged set only once it ends in ".bpl". A repeat in another case is
        // therefore skipped before any call to exists.
        if (!EndsWithBpl(name) || !judged.insert(UpperAscii(name)).second) {
            continue;
        }
        bool found = false;
        if (IsFullPath(name)) {
            found = exists(name);
        } else {
            for (const std::string& folder : folders) {
                // The search stops at the first folder that holds the name, so the folders after
                // it are never asked.
                if (exists(WithTrailingBackslash(folder) + name)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            missing.push_back(name);
        }
    }
    return missing;
}

} // namespace bk
