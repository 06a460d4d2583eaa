// The installation probe: which Delphi versions have keys below the current user, under the
// standard key or a key name of the user's, and where each keeps its compiled packages.
#include "catalogue/installation_probe.h"

#include "catalogue/delphi_versions.h"
#include "catalogue/ide_macros.h"
#include "platform/documents_folders.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <algorithm>

namespace bk {

namespace {

// One installation's place in the registry: its row, and the version key everything it keeps
// lies below (the standard one, or one below a key name of the user's).
struct TKeyPlace {
    const TDelphiVersion& version;
    std::string versionKey;
};

// The string value of a key below the current-user hive; empty text when either is missing.
std::string ReadValue(const std::string& key, const std::string& name) {
    TRegistry registry;
    return registry.OpenKey(key, false) ? registry.ReadString(name) : std::string();
}

TIdeSetting SettingOfPlace(const TKeyPlace& place, const std::string& appPath) {
    return IdeSettingOf(appPath, place.versionKey + "\\Environment Variables");
}

// The folder the IDE writes its compiled packages to and loads the user's packages from.
std::string IdePackageFolder(const TKeyPlace& place, const std::string& appPath) {
    TIdeSetting setting = SettingOfPlace(place, appPath);
    if (!Win64LibraryKey(place.version, place.versionKey).empty()) {
        setting.platform = "Win32";
    }
    const std::string output =
        ReadValue(PackageOutputKey(place.version, place.versionKey), "Package DPL Output");
    return PackageFolder(place.version, setting, output);
}

// The same for the Win64 library; empty for a version with one library.
std::string IdePackageFolder64(const TKeyPlace& place, const std::string& appPath) {
    const std::string key = Win64LibraryKey(place.version, place.versionKey);
    if (key.empty()) {
        return {};
    }
    TIdeSetting setting = SettingOfPlace(place, appPath);
    setting.platform = "Win64";
    const std::string output = ReadValue(key, "Package DPL Output");
    return PackageFolder(place.version, setting,
                         output.empty() ? kWin64DefaultPackageOutput : output);
}

// The folder another output setting of a platform's library names ("Package DCP Output"), its
// names expanded as the IDE expands them, with a trailing backslash; the IDE's default when the
// value is missing, and empty when there is neither (or no such library).
std::string IdeOutputFolder(const TKeyPlace& place, const std::string& appPath, bool win64,
                            const char* valueName, const char* fallback) {
    const std::string win64Key = Win64LibraryKey(place.version, place.versionKey);
    if (win64 && win64Key.empty()) {
        return {};
    }
    const std::string key = win64 ? win64Key : PackageOutputKey(place.version, place.versionKey);
    TIdeSetting setting = SettingOfPlace(place, appPath);
    // $(Platform) is the library's own platform; before XE2 there is none to give it.
    if (!win64Key.empty()) {
        setting.platform = win64 ? "Win64" : "Win32";
    }
    std::string output = ReadValue(key, valueName);
    if (output.empty()) {
        output = fallback;
    }
    if (output.empty()) {
        return {};
    }
    return AnsiWithTrailingBackslash(
        ExpandIdeMacros(output, IdeMacroLookup(place.version, setting)));
}

std::string IdeDcpFolder(const TKeyPlace& place, const std::string& appPath, bool win64) {
    return IdeOutputFolder(place, appPath, win64, "Package DCP Output",
                           DefaultDcpOutput(place.version, win64));
}

std::string IdeHppFolder(const TKeyPlace& place, const std::string& appPath, bool win64) {
    return IdeOutputFolder(place, appPath, win64, "HPP Output Directory",
                           DefaultHppOutput(place.version));
}

// Every key of the record comes from the one version key, so a custom installation's record
// never reaches the standard one's keys, nor the other way round.
std::unique_ptr<TDelphiItem> ItemOf(const TKeyPlace& place, const std::string& delphiName,
                                    const std::string& versionText, const std::string& appPath) {
    auto item = std::make_unique<TDelphiItem>();
    item->SetDelphiName(delphiName);
    item->SetVersionRow(&place.version);
    item->SetAppPath(appPath);
    item->SetVersion(versionText);
    item->SetKnownPackagesKey(KnownPackagesKey(place.versionKey));
    item->SetLibraryKey(LibraryKey(place.versionKey));
    item->SetVersionKey(place.versionKey);
    item->SetGlobalsKey(GlobalsKey(place.version, place.versionKey));
    item->SetBplPath(IdePackageFolder(place, appPath));
    item->SetBplPath64(IdePackageFolder64(place, appPath));
    item->SetDcpPath(IdeDcpFolder(place, appPath, false));
    item->SetDcpPath64(IdeDcpFolder(place, appPath, true));
    item->SetHppPath(IdeHppFolder(place, appPath, false));
    item->SetHppPath64(IdeHppFolder(place, appPath, true));
    return item;
}

void DetectStandard(TRegistry& registry, const TDelphiVersion& version, TDelphiList& list) {
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(version.baseKey, false)) {
        return;
    }
    if (registry.KeyExists(version.versionSubkey) &&
        registry.OpenKey(version.versionSubkey, false) &&
        (!version.needsLibraryKeys ||
         (registry.KeyExists("Known Packages") && registry.KeyExists("Library")))) {
        const std::string app = registry.ReadString("App");
        const std::string versionText = version.versionText != nullptr
                                            ? std::string(version.versionText)
                                            : registry.ReadString("ProductVersion");
        list.Add(ItemOf({version, VersionKey(version)}, version.delphiName, versionText, app));
    }
    registry.CloseKey();
}

// The open key's "App" as a path of the row's own IDE (Software\Borland\X\5.0 may be Delphi 5's
// or 2007's; a C++Builder key below Software\Borland has the same layout but another IDE);
// empty text when it is not one. A value of another type is some other program's: no match.
std::string IdeAppOf(TRegistry& registry, const TDelphiVersion& version) {
    const TRegDataType type = registry.GetDataType("App");
    if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString) {
        return {};
    }
    const std::string app = registry.ReadString("App");
    const std::string folder = AnsiFolderPartOf(app);
    const bool ide = app.compare(0, folder.size(), folder) == 0 &&
                     SameTextAscii(app.substr(folder.size()), IdeExecutableName(version));
    return ide ? app : std::string();
}

// The key names below the row's vendor key that may hold a custom installation: all but the
// standard key names of that vendor key, by name ignoring case.
std::vector<std::string> CustomKeyNamesOf(TRegistry& registry, const TDelphiVersion& version) {
    std::vector<std::string> names;
    const std::string vendor = VendorKey(version);
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(vendor, false)) {
        return names;
    }
    registry.GetKeyNames(names);
    registry.CloseKey();
    std::erase_if(names, [&](const std::string& name) {
        return std::ranges::any_of(DelphiVersions(), [&](const TDelphiVersion& row) {
            return SameTextAscii(VendorKey(row), vendor) &&
                   SameTextAscii(StandardKeyName(row), name);
        });
    });
    std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) {
        return LowerAscii(a) < LowerAscii(b);
    });
    return names;
}

// The installations "bds.exe -r Name" made of this version: the version key with "App" naming
// the row's IDE and the IDE's own "Known Packages" and "Library" below it. Other keys of the
// vendor ("Software\Borland\Database Engine") have no version subkey and are passed over.
void DetectCustom(TRegistry& registry, const TDelphiVersion& version, TDelphiList& list) {
    for (const std::string& name : CustomKeyNamesOf(registry, version)) {
        const std::string versionKey = CustomVersionKey(version, name);
        // No key is open here: the path is taken below the hive.
        if (!registry.OpenKey(versionKey, false)) {
            continue;
        }
        const std::string app = IdeAppOf(registry, version);
        if (!app.empty() && registry.KeyExists("Known Packages") && registry.KeyExists("Library")) {
            list.Add(ItemOf({version, versionKey}, CustomDelphiName(version, name),
                            CustomVersionText(version, name), app));
        }
        registry.CloseKey();
    }
}

} // namespace

void DetectDelphiVersions(TDelphiList* list) {
    if (list == nullptr) {
        return;
    }
    TRegistry registry;
    for (const TDelphiVersion& version : DelphiVersions()) {
        DetectStandard(registry, version, *list);
        DetectCustom(registry, version, *list);
    }
}

TIdeSetting IdeSettingOf(const std::string& appPath, const std::string& variablesKey) {
    TIdeSetting setting;
    setting.root = InstallationRootOf(appPath);
    setting.commonDocuments = CommonDocumentsFolder();
    setting.personalDocuments = PersonalDocumentsFolder();
    TRegistry registry;
    if (!variablesKey.empty() && registry.OpenKey(variablesKey, false)) {
        std::vector<std::string> names;
        registry.GetValueNames(names);
        for (const std::string& name : names) {
            setting.overrides.emplace_back(name, registry.ReadString(name));
        }
    }
    return setting;
}

std::string InstallationRootOf(const std::string& appPath) {
    return AnsiParentFolderOf(AnsiFolderPartOf(appPath));
}

} // namespace bk
