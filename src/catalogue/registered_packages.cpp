// Checking the package lists against the files on this machine, as the IDE will when it starts:
// the registered files, and the runtime packages they import.
#include "catalogue/registered_packages.h"

#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <algorithm>

namespace bk {

namespace {

constexpr char kPathVariable[] = "PATH";
// Stands for the inherited PATH while the IDE's own is expanded, so that nothing in the inherited
// one is expanded a second time: no folder name holds it.
constexpr char kInheritedMark = '\x01';
// No environment variable is longer: the IDE's PATH is cut there, however often its own value
// names the inherited one.
constexpr size_t kMaxVariableLength = 32767;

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

// A "Path" value as a new process gets it: Windows expands the %NAME%s of an expanding value only.
std::string EnvironmentPath(RegistryRoot root, const std::string& key) {
    TRegistry registry;
    registry.SetRootKey(root);
    RegValue value;
    if (key.empty() || !registry.OpenKey(key, false) || !registry.ReadRawValue("Path", value) ||
        (value.type != kRegSz && value.type != kRegExpandSz)) {
        return {};
    }
    std::string text = value.data.substr(0, value.data.find('\0'));
    std::string expanded;
    if (value.type == kRegExpandSz && ExpandEnvironmentText(text, expanded)) {
        text = expanded;
    }
    return text;
}

// Every %PATH% (any case) replaced by the mark of the inherited PATH.
std::string MarkEnvironmentPath(const std::string& text) {
    const std::string reference = std::string("%") + kPathVariable + "%";
    const std::string upper = UpperAscii(text);
    std::string marked;
    size_t from = 0;
    for (size_t at = upper.find(reference); at != std::string::npos;
         at = upper.find(reference, from)) {
        marked.append(text, from, at - from);
        marked += kInheritedMark;
        from = at + reference.size();
    }
    return marked.append(text, from, std::string::npos);
}

// The PATH the IDE runs with: its own variable where the user gave it one (the IDE sets it for
// itself at its start, before it loads its packages), else the inherited one.
std::string IdePath(const TDelphiItem& item, const TIdeSetting& setting,
                    const std::string& inherited) {
    const auto own =
        std::find_if(setting.overrides.begin(), setting.overrides.end(), [](const auto& variable) {
            return SameTextAscii(variable.first, kPathVariable);
        });
    if (own == setting.overrides.end()) {
        return inherited;
    }
    const TMacroLookup ide = item.VersionRow() != nullptr
                                 ? IdeMacroLookup(*item.VersionRow(), setting)
                                 : TMacroLookup([](const std::string&) { return std::string(); });
    std::string text =
        ExpandIdeMacros(MarkEnvironmentPath(own->second), [&](const std::string& name) {
            return SameTextAscii(name, kPathVariable) ? std::string(1, kInheritedMark) : ide(name);
        });
    std::string expanded;
    if (ExpandEnvironmentText(text, expanded)) {
        text = expanded;
    }
    std::string path;
    for (const char c : text) {
        if (c == kInheritedMark) {
            path += inherited;
        } else {
            path += c;
        }
        if (path.size() > kMaxVariableLength) {
            path.resize(kMaxVariableLength);
            break;
        }
    }
    return path;
}

TPackageSearchPlaces SearchPlaces(const TDelphiItem& item, const TIdeSetting& setting,
                                  TPlatform ide, const TMachineView& machine) {
    TPackageSearchPlaces places;
    const bool sixtyFourBit = ide == TPlatform::Win64;
    // The 32-bit IDE's executable lies in its bin folder (Delphi 7's "Bin"); the 64-bit one's in
    // bin64 beside it.
    const std::string root = InstallationRootOf(item.AppPath());
    places.ideBin = !sixtyFourBit  ? AnsiFolderPartOf(item.AppPath())
                    : root.empty() ? std::string()
                                   : AnsiWithTrailingBackslash(root) + "bin64";
    places.systemFolders = {sixtyFourBit ? machine.systemFolder : machine.systemFolder32,
                            machine.windowsFolder};
    // A relative folder names a place below whatever folder the IDE was started in: none to
    // judge here.
    for (const std::string& folder : SplitSearchPath(IdePath(item, setting, machine.path))) {
        if (IsFullPath(folder)) {
            places.pathFolders.push_back(folder);
        }
    }
    return places;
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

const TEnvironmentKeys& WindowsEnvironmentKeys() {
    static const TEnvironmentKeys keys{
        HKEY_LOCAL_MACHINE_KEY, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
        HKEY_CURRENT_USER_KEY, "Environment"};
    return keys;
}

std::string InheritedSearchPath(const TEnvironmentKeys& keys) {
    const std::string machine = EnvironmentPath(keys.machineRoot, keys.machineKey);
    const std::string user = EnvironmentPath(keys.userRoot, keys.userKey);
    return machine.empty() || user.empty() ? machine + user : machine + ";" + user;
}

TPackageSearchPlaces IdeSearchPlaces(const TDelphiItem& item, TPlatform ide,
                                     const TMachineView& machine) {
    return SearchPlaces(item, SettingOf(item, ide), ide, machine);
}

std::vector<TMissingRuntimePackage>
MissingRuntimePackages(const TDelphiItem& item, const std::vector<std::string>& registered,
                       TPlatform ide, const TMachineView& machine, TPackageImportsMemo& imports) {
    std::vector<TMissingRuntimePackage> missing;
    const TIdeSetting setting = SettingOf(item, ide);
    const TPackageSearchPlaces places = SearchPlaces(item, setting, ide, machine);
    for (const std::string& name : registered) {
        const std::string path = Expanded(item, setting, name);
        if (HoldsUnexpandedMacro(path) || !IsFullPath(path) || !machine.exists(path)) {
            continue;
        }
        const TPackageImports& read = imports.Of(path, [&] { return machine.read(path); });
        if (read.outcome != TImportsOutcome::Read) {
            continue;
        }
        for (const std::string& runtime :
             MissingImportedPackages(path, read.dlls, places, machine.exists)) {
            const auto known =
                std::find_if(missing.begin(), missing.end(), [&](const TMissingRuntimePackage& m) {
                    return SameTextAscii(m.name, runtime);
                });
            if (known == missing.end()) {
                missing.push_back({ide, runtime, {path}});
            } else {
                known->neededBy.push_back(path);
            }
        }
    }
    return missing;
}

std::vector<TMissingRuntimePackage> MissingRuntimePackagesOfLists(const TDelphiItem& item,
                                                                  const TMachineView& machine,
                                                                  TPackageImportsMemo& imports) {
    std::vector<TMissingRuntimePackage> missing;
    for (const TSavedKey& list : SavedKeys()) {
        if (list.kind != TKeyKind::PackageList) {
            continue;
        }
        std::vector<TMissingRuntimePackage> lacking = MissingRuntimePackages(
            item, RegisteredNames(SavedKeyPath(item, list)), list.platform, machine, imports);
        std::move(lacking.begin(), lacking.end(), std::back_inserter(missing));
    }
    return missing;
}

} // namespace bk
