// The installation probe: which Delphi versions have keys below the current user, and where
// each keeps its compiled packages.
#include "catalogue/installation_probe.h"

#include "catalogue/delphi_versions.h"
#include "catalogue/ide_macros.h"
#include "platform/documents_folders.h"
#include "platform/path.h"
#include "platform/registry.h"

namespace bk {

namespace {

// The string value of a key below the current-user hive; empty text when either is missing.
std::string ReadValue(const std::string& key, const std::string& name) {
    TRegistry registry;
    return registry.OpenKey(key, false) ? registry.ReadString(name) : std::string();
}

// The IDE's "Environment Variables" key: the names the user gave the IDE values of their own.
std::vector<std::pair<std::string, std::string>> ReadOverrides(const std::string& versionKey) {
    std::vector<std::pair<std::string, std::string>> overrides;
    TRegistry registry;
    if (registry.OpenKey(versionKey + "\\Environment Variables", false)) {
        std::vector<std::string> names;
        registry.GetValueNames(names);
        for (const std::string& name : names) {
            overrides.emplace_back(name, registry.ReadString(name));
        }
    }
    return overrides;
}

TIdeSetting IdeSettingOf(const TDelphiVersion& version, const std::string& appPath) {
    TIdeSetting setting;
    setting.root = InstallationRootOf(appPath);
    setting.commonDocuments = CommonDocumentsFolder();
    setting.personalDocuments = PersonalDocumentsFolder();
    setting.overrides = ReadOverrides(VersionKey(version));
    return setting;
}

// The folder the IDE writes its compiled packages to and loads the user's packages from.
std::string IdePackageFolder(const TDelphiVersion& version, const std::string& appPath) {
    TIdeSetting setting = IdeSettingOf(version, appPath);
    if (!Win64LibraryKey(version).empty()) {
        setting.platform = "Win32";
    }
    const std::string output =
        ReadValue(VersionKey(version) + "\\" + version.packageOutputKey, "Package DPL Output");
    return PackageFolder(version, setting, output);
}

// The same for the Win64 library; empty for a version with one library.
std::string IdePackageFolder64(const TDelphiVersion& version, const std::string& appPath) {
    const std::string key = Win64LibraryKey(version);
    if (key.empty()) {
        return {};
    }
    TIdeSetting setting = IdeSettingOf(version, appPath);
    setting.platform = "Win64";
    const std::string output = ReadValue(key, "Package DPL Output");
    return PackageFolder(version, setting, output.empty() ? kWin64DefaultPackageOutput : output);
}

void Detect(TRegistry& registry, const TDelphiVersion& version, TDelphiList& list) {
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(version.baseKey, false)) {
        return;
    }
    if (registry.KeyExists(version.versionSubkey) &&
        registry.OpenKey(version.versionSubkey, false) &&
        (!version.needsLibraryKeys ||
         (registry.KeyExists("Known Packages") && registry.KeyExists("Library")))) {
        auto item = std::make_unique<TDelphiItem>();
        item->SetDelphiName(version.delphiName);
        item->SetVersionRow(&version);
        item->SetAppPath(registry.ReadString("App"));
        item->SetVersion(version.versionText != nullptr ? std::string(version.versionText)
                                                        : registry.ReadString("ProductVersion"));
        item->SetKnownPackagesKey(KnownPackagesKey(version));
        item->SetLibraryKey(LibraryKey(version));
        item->SetVersionKey(VersionKey(version));
        item->SetGlobalsKey(GlobalsKey(version));
        item->SetBplPath(IdePackageFolder(version, item->AppPath()));
        item->SetBplPath64(IdePackageFolder64(version, item->AppPath()));
        list.Add(std::move(item));
    }
    registry.CloseKey();
}

} // namespace

void DetectDelphiVersions(TDelphiList* list) {
    if (list == nullptr) {
        return;
    }
    TRegistry registry;
    for (const TDelphiVersion& version : DelphiVersions()) {
        Detect(registry, version, *list);
    }
}

std::string InstallationRootOf(const std::string& appPath) {
    return AnsiParentFolderOf(AnsiFolderPartOf(appPath));
}

} // namespace bk
