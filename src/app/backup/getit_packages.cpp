// Reading GetIt's record of installed packages, and the list a backup keeps of it.
#include "app/backup/getit_packages.h"

#include "language/texts.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/text_case.h"

#include <algorithm>
#include <iterator>

namespace bk {

namespace {

// Section that holds "Count"; WriteGetItList writes it and CountOf and GetItListSize read it, so
// all three must agree.
const char kListSection[] = "GetIt";

// Plain byte ranges, not the locale's classes: any byte of 0x80 or above, or a blank, fails.
bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Sections are numbered from one: index 0 gives "Package1".
std::string PackageSection(size_t index) {
    return "Package" + std::to_string(index + 1);
}

// A value GetIt wrote as something other than text is no name to show.
std::string TextValue(TRegistry& registry, const std::string& name) {
    // A value of another type makes ReadString raise; that and a missing value both give empty
    // text.
    try {
        return registry.ValueExists(name) ? registry.ReadString(name) : std::string();
    } catch (const ERegistryException&) {
        return {};
    }
}

size_t CountOf(const TIniFile& ini) {
    try {
        // Text that is no number ("abc") makes stoul raise and counts as 0; digits followed by
        // other text ("5x") count as 5.
        return std::stoul(ini.ReadString(kListSection, "Count", "0"));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::string GetItElementsKey(const std::string& versionKey) {
    return versionKey + "\\CatalogRepository\\Elements";
}

std::vector<GetItPackage> InstalledGetItPackages(const std::string& versionKey) {
    std::vector<GetItPackage> packages;
    // An empty version key would open the registry root's path, so no key is read.
    if (versionKey.empty()) {
        return packages;
    }
    const std::string elements = GetItElementsKey(versionKey);
    TRegistry registry;
    // false: a missing record is not created, and gives no packages.
    if (!registry.OpenKey(elements, false)) {
        return packages;
    }
    std::vector<std::string> ids;
    // The names are taken before the loop because each OpenKey below changes the open key.
    registry.GetKeyNames(ids);
    for (const std::string& id : ids) {
        GetItPackage package{id, {}, {}};
        // The leading backslash makes the path absolute; a relative one would open below the
        // previous package's key. A package whose key fails to open keeps its id with empty name
        // and version.
        if (registry.OpenKey("\\" + elements + "\\" + id, false)) {
            package.name = TextValue(registry, "Name");
            package.version = TextValue(registry, "Version");
        }
        packages.push_back(std::move(package));
    }
    return packages;
}

void WriteGetItList(const std::string& file, const std::vector<GetItPackage>& packages) {
    TIniFile ini(file);
    // Sections past the new count are left in the file, but readers stop at Count.
    ini.WriteString(kListSection, "Count", std::to_string(packages.size()));
    for (size_t i = 0; i < packages.size(); ++i) {
        ini.WriteString(PackageSection(i), "Id", packages[i].id);
        ini.WriteString(PackageSection(i), "Name", packages[i].name);
        ini.WriteString(PackageSection(i), "Version", packages[i].version);
    }
}

std::vector<GetItPackage> ReadGetItList(const std::string& file) {
    const TIniFile ini(file);
    std::vector<GetItPackage> packages;
    // The loop stops at Count or at the first section without an id, whichever comes first.
    for (size_t i = 0; i < CountOf(ini); ++i) {
        GetItPackage package{ini.ReadString(PackageSection(i), "Id", ""),
                             ini.ReadString(PackageSection(i), "Name", ""),
                             ini.ReadString(PackageSection(i), "Version", "")};
        // A section lost from a damaged list ends it: the count no longer says how many follow.
        if (package.id.empty()) {
            break;
        }
        packages.push_back(std::move(package));
    }
    return packages;
}

std::optional<size_t> GetItListSize(const std::string& file) {
    const TIniFile ini(file);
    // A missing count is told apart from "0", which gives zero.
    if (ini.ReadString(kListSection, "Count", "").empty()) {
        return std::nullopt;
    }
    const size_t count = ReadGetItList(file).size();
    // With Count 3 and "Package2" lost, the read stops after one package, 1 differs from 3, and
    // the list is not sound.
    return count == CountOf(ini) ? std::optional<size_t>(count) : std::nullopt;
}

std::vector<GetItPackage> NotInstalled(const std::vector<GetItPackage>& saved,
                                       const std::vector<GetItPackage>& installed) {
    std::vector<GetItPackage> missing;
    for (const GetItPackage& package : saved) {
        bool found = false;
        for (const GetItPackage& present : installed) {
            // Every installed package is checked; a saved id found anywhere in installed counts as
            // present.
            found = found || SameTextAscii(present.id, package.id);
        }
        if (!found) {
            missing.push_back(package);
        }
    }
    return missing;
}

bool IsGetItId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), IsIdCharacter);
}

std::string GetItIdShown(const std::string& id) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : id) {
        if (IsIdCharacter(c)) {
            shown += c;
        } else {
            // Cast to unsigned so the shift and mask index kHex within 0..15: a blank gives
            // "\x20", byte 0xE9 gives "\xE9".
            const auto byte = static_cast<unsigned char>(c);
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

std::string GetItInstallCommand(const std::vector<GetItPackage>& packages) {
    std::string ids;
    for (const GetItPackage& package : packages) {
        if (IsGetItId(package.id)) {
            // ';' goes only between ids: two ids "a.b" and "c" give "a.b;c".
            ids += ids.empty() ? "" : ";";
            ids += package.id;
        }
    }
    return ids.empty() ? std::string() : "GetItCmd -i=" + ids;
}

std::vector<GetItPackage> UnreadableGetItPackages(const std::vector<GetItPackage>& packages) {
    std::vector<GetItPackage> unreadable;
    // The exact complement of the filter in GetItInstallCommand, so every package is either in the
    // command or in this list.
    std::copy_if(packages.begin(), packages.end(), std::back_inserter(unreadable),
                 [](const GetItPackage& package) { return !IsGetItId(package.id); });
    return unreadable;
}

std::string UnreadableGetItIdsText(const std::vector<GetItPackage>& packages) {
    std::string names;
    for (const GetItPackage& package : UnreadableGetItPackages(packages)) {
        names += names.empty() ? "" : Text(texts::kListJoin);
        // The package text is in the system code page and the finding is UTF-8, hence the
        // conversion.
        names += AnsiToUtf8(GetItPackageText(package));
    }
    return names.empty() ? std::string() : Format(texts::kDiffGetItUnreadable, names);
}

std::string GetItPackageText(const GetItPackage& package) {
    const std::string id = GetItIdShown(package.id);
    // Without a name the shown id leads and is not repeated: {"a.b","","1.0"} gives "a.b 1.0",
    // {"a.b","Pkg","1.0"} gives "Pkg 1.0 (a.b)".
    std::string text = package.name.empty() ? id : package.name;
    if (!package.version.empty()) {
        text += ' ';
        text += package.version;
    }
    if (!package.name.empty()) {
        text += " (";
        text += id;
        text += ')';
    }
    return text;
}

} // namespace bk
