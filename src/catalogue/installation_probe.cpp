// The installation probe: which of the four Delphi versions have keys below the current user.
#include "catalogue/installation_probe.h"

#include "catalogue/parent_path.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace bk {

namespace {

struct TBdsVersion {
    const char* baseKey;
    const char* versionSubkey;
    const char* delphiName;
    const char* knownPackagesKey;
    const char* libraryKey;
};

constexpr TBdsVersion kBdsVersions[] = {
    {"Software\\Borland\\BDS", "5.0", "Delphi 2007", "Software\\Borland\\BDS\\5.0\\Known Packages",
     "Software\\Borland\\BDS\\5.0\\Library"},
    {"Software\\CodeGear\\BDS", "7.0", "Delphi 2010",
     "Software\\CodeGear\\BDS\\7.0\\Known Packages", "Software\\CodeGear\\BDS\\7.0\\Library"},
    {"Software\\Embarcadero\\BDS", "8.0", "Delphi XE",
     "Software\\Embarcadero\\BDS\\8.0\\Known Packages", "Software\\Embarcadero\\BDS\\8.0\\Library"},
};

void DetectDelphi7(TRegistry& registry, TDelphiList& list) {
    if (!registry.OpenKey("Software\\Borland\\delphi", false)) {
        return;
    }
    if (registry.KeyExists("7.0") && registry.OpenKey("7.0", false) &&
        registry.KeyExists("Known Packages") && registry.KeyExists("Library")) {
        auto item = std::make_unique<TDelphiItem>();
        item->SetDelphiName("Delphi 7");
        item->SetAppPath(registry.ReadString("App"));
        item->SetVersion("7");
        item->SetKnownPackagesKey("Software\\Borland\\delphi\\7.0\\Known Packages");
        item->SetLibraryKey("Software\\Borland\\delphi\\7.0\\Library");
        item->SetBplPath(GetParentPath(ExtractFilePath(item->AppPath())) + "Projects\\Bpl\\");
        list.Add(std::move(item));
    }
    registry.CloseKey();
}

void DetectBds(TRegistry& registry, const TBdsVersion& version, TDelphiList& list) {
    if (!registry.OpenKey(version.baseKey, false)) {
        return;
    }
    if (registry.KeyExists(version.versionSubkey) &&
        registry.OpenKey(version.versionSubkey, false)) {
        auto item = std::make_unique<TDelphiItem>();
        item->SetDelphiName(version.delphiName);
        item->SetAppPath(registry.ReadString("App"));
        item->SetVersion(registry.ReadString("ProductVersion"));
        item->SetKnownPackagesKey(version.knownPackagesKey);
        item->SetLibraryKey(version.libraryKey);
        item->SetBplPath(GetEnvVariable("ALLUSERSPROFILE") + "\\Documents\\RAD Studio\\" +
                         version.versionSubkey + "\\Bpl\\");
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
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    DetectDelphi7(registry, *list);
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    for (const TBdsVersion& version : kBdsVersions) {
        DetectBds(registry, version, *list);
    }
}

} // namespace bk
