// Fuzzes the PATH the IDE runs with, made of registry text: the user's "Path" value (an expanding
// one) and the IDE's own PATH variable, in which $(PATH) and %PATH% stand for the inherited one.
// Whatever they hold, the folders are full paths, none empty, and all of them together no longer
// than an environment variable can be.
//
// Input: the IDE's variable, a zero byte, the user's "Path" value.
#include "catalogue/delphi_versions.h"
#include "catalogue/registered_packages.h"
#include "platform/path.h"
#include "platform/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr char kBase[] = "Software\\BokarinFuzz";
constexpr char kVersionKey[] = "Software\\BokarinFuzz\\23.0";
constexpr size_t kMaxVariableLength = 32767;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void Write(const std::string& key, const std::string& name, const std::string& value,
           bool expanding) {
    bk::TRegistry registry;
    Require(registry.OpenKey(key, true));
    if (expanding) {
        registry.WriteExpandString(name, value);
    } else {
        registry.WriteString(name, value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    // Registry strings end at their first zero, as the IDE reads them.
    const std::string own = input.substr(0, split);
    const std::string user = split == std::string::npos ? std::string() : input.substr(split + 1);
    bk::TRegistry().DeleteKey(kBase);
    Write(std::string(kBase) + "\\User", "Path", user.substr(0, user.find('\0')), true);
    Write(std::string(kVersionKey) + "\\Environment Variables", "PATH", own, false);

    bk::TDelphiItem item;
    item.SetAppPath("C:\\Studio\\23.0\\bin\\bds.exe");
    item.SetVersionKey(kVersionKey);
    item.SetVersionRow(&bk::DelphiVersions().front());
    bk::TMachineView machine;
    machine.path =
        bk::InheritedSearchPath({bk::HKEY_CURRENT_USER_KEY, std::string(kBase) + "\\Machine",
                                 bk::HKEY_CURRENT_USER_KEY, std::string(kBase) + "\\User"});
    for (const bk::TPlatform ide : {bk::TPlatform::Win32, bk::TPlatform::Win64}) {
        size_t total = 0;
        for (const std::string& folder : bk::IdeSearchPlaces(item, ide, machine).pathFolders) {
            Require(!folder.empty() && bk::IsFullPath(folder));
            total += folder.size();
        }
        Require(total <= kMaxVariableLength);
    }
    return 0;
}
