// The IDE's $(NAME) references in its path settings, and the values it gives them.
#pragma once

#include "catalogue/delphi_versions.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bk {

// The value of a name; empty text for a name without one.
using TMacroLookup = std::function<std::string(const std::string& name)>;

// Replaces every $(NAME) whose lookup gives a value by that value, itself expanded in turn
// (values name other values: BDSLIB is "$(BDS)\lib"), at most a few levels deep so a value
// naming itself ends. A name without a value, and a "$(" without its ")", stay as written.
std::string ExpandIdeMacros(const std::string& text, const TMacroLookup& lookup);

// What the IDE itself knows about one installation.
struct TIdeSetting {
    std::string root;              // installation folder, as derived from "App"
    std::string commonDocuments;   // the documents folder of all users
    std::string personalDocuments; // the current user's documents folder
    // The IDE's "Environment Variables" key: names the user overrode, with their values.
    std::vector<std::pair<std::string, std::string>> overrides;
    // The target platform of the library key the value comes from ("Win32", "Win64"): the
    // value of $(Platform); empty before XE2, whose one library has no platform.
    std::string platform = {};
};

// The IDE's own value of one of its variables (names ignore case): DELPHI and BDS are the
// installation folder; BDSCOMMONDIR, BDSUSERDIR and BDSPROJECTSDIR lie below the documents
// folders as the version lays them out. Empty text for other names, and where a folder they
// are built on is unknown.
std::string IdeVariable(const TDelphiVersion& version, const TIdeSetting& setting,
                        const std::string& name);

// The IDE's resolution of a name: the user's overrides first, then the IDE's own variables
// ($(Platform) the setting's platform), then the process environment. It refers to both
// arguments, which must outlive it.
TMacroLookup IdeMacroLookup(const TDelphiVersion& version, const TIdeSetting& setting);

// The package folder, with a trailing backslash, from the IDE's "Package DPL Output" value
// (empty text: the version's default), its names resolved by IdeMacroLookup.
std::string PackageFolder(const TDelphiVersion& version, const TIdeSetting& setting,
                          const std::string& packageOutput);

// Whether an expanded path still holds a $(NAME) reference: a name nothing gave a value (a
// $(Config) the user set nowhere, say). Such a path is never written to.
bool HoldsUnexpandedMacro(const std::string& path);

} // namespace bk
