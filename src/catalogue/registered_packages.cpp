// Checking the package lists against the files on this machine, as the IDE will when it starts.
#include "catalogue/registered_packages.h"

#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/registry.h"

namespace bk {

namespace {

// The path of the installation's key of a kind for the IDE of a platform; empty when the table
// has no such key or the installation keeps none.
std::string KeyPathOf(const TDelphiItem& item, TKeyKind kind, TPlatform ide) {
    const TSavedKey* key = SavedKeyOf(kind, ide);
    return key != nullptr ? SavedKeyPath(item, *key) : std::string();
}

TIdeSetting SettingOf(const TDelphiItem& item, TPlatform ide) {
    // The 64-bit IDE takes its own variables where it has them, else the 32-bit IDE's.
    std::string variables = KeyPathOf(item, TKeyKind::Variables, TPlatform::Win32);
    if (ide != TPlatform::Win32) {
        const std::string own = KeyPathOf(item, TKeyKind::Variables, ide);
        if (!own.empty() && TRegistry().KeyExists(own)) {
            variables = own;
        }
    }
    TIdeSetting setting = IdeSettingOf(item.AppPath(), variables);
    // Only the versions with a library per platform know $(Platform).
    if (!item.BplPath64().empty()) {
        setting.platform = ide == TPlatform::Win64 ? "Win64" : "Win32";
    }
    return setting;
}

std::string Expanded(const TDelphiItem& item, const TIdeSetting& setting,
                     const std::string& registered) {
    // A record made by hand has no version row to give the IDE's own folders.
    return item.VersionRow() != nullptr
               ? ExpandIdeMacros(registered, IdeMacroLookup(*item.VersionRow(), setting))
               : registered;
}

std::vector<std::string> RegisteredNames(const std::string& key) {
    std::vector<std::string> names;
    TRegistry registry;
    if (!key.empty() && registry.OpenKey(key, false)) {
        registry.GetValueNames(names);
    }
    return names;
}

} // namespace

std::string RegisteredPackagesKey(const TDelphiItem& item, TPlatform ide) {
    return KeyPathOf(item, TKeyKind::PackageList, ide);
}

std::vector<std::string> MissingPackageFiles(const TDelphiItem& item,
                                             const std::vector<std::string>& registered,
                                             TPlatform ide) {
    std::vector<std::string> missing;
    const TIdeSetting setting = SettingOf(item, ide);
    for (const std::string& name : registered) {
        const std::string path = Expanded(item, setting, name);
        if (HoldsUnexpandedMacro(path)) {
            missing.push_back(path);
        } else if (IsFullPath(path) && !FileExists(path)) {
            missing.push_back(path);
        }
    }
    return missing;
}

std::vector<std::string> MissingRegisteredPackages(const TDelphiItem& item) {
    std::vector<std::string> missing;
    for (const TSavedKey& list : SavedKeys()) {
        if (list.kind != TKeyKind::PackageList) {
            continue;
        }
        const std::vector<std::string> lacking =
            MissingPackageFiles(item, RegisteredNames(SavedKeyPath(item, list)), list.platform);
        missing.insert(missing.end(), lacking.begin(), lacking.end());
    }
    return missing;
}

} // namespace bk
