// Checking the package lists against the files on this machine, as the IDE will when it starts.
#include "catalogue/registered_packages.h"

#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/registry.h"

namespace bk {

namespace {

TIdeSetting SettingOf(const TDelphiItem& item, TIdeBits ide) {
    // The 64-bit IDE takes its own variables where it has them.
    std::string variables;
    if (!item.VersionKey().empty()) {
        variables = item.VersionKey() + "\\Environment Variables";
        if (ide == TIdeBits::Ide64 && TRegistry().KeyExists(variables + " x64")) {
            variables += " x64";
        }
    }
    TIdeSetting setting = IdeSettingOf(item.AppPath(), variables);
    // Only the versions with a library per platform know $(Platform).
    if (!item.BplPath64().empty()) {
        setting.platform = ide == TIdeBits::Ide64 ? "Win64" : "Win32";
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

std::string RegisteredPackagesKey(const TDelphiItem& item, TIdeBits ide) {
    if (ide == TIdeBits::Ide32) {
        return item.KnownPackagesKey();
    }
    return item.VersionKey().empty() ? std::string() : item.VersionKey() + "\\Known Packages x64";
}

std::vector<std::string> MissingPackageFiles(const TDelphiItem& item,
                                             const std::vector<std::string>& registered,
                                             TIdeBits ide) {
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
    for (const TIdeBits ide : {TIdeBits::Ide32, TIdeBits::Ide64}) {
        const std::vector<std::string> lacking =
            MissingPackageFiles(item, RegisteredNames(RegisteredPackagesKey(item, ide)), ide);
        missing.insert(missing.end(), lacking.begin(), lacking.end());
    }
    return missing;
}

} // namespace bk
