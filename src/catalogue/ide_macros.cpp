// Expanding the IDE's $(NAME) references the way the IDE does for its package folder.
#include "catalogue/ide_macros.h"

#include "platform/environment.h"
#include "platform/path.h"
#include "platform/text_case.h"

namespace bk {

namespace {

// Values that name values: the IDE's own go two levels deep (BDSLIB, BDS); a few more leave
// room for the user's, and a cycle ends with its last reference left as written.
constexpr int kMaxDepth = 8;
// The longest text Windows takes for a path or a variable. The values come from the registry,
// which anyone may have written: one naming another many times over would grow eight levels
// deep past any memory. Past this many characters the expansion stops and leaves the rest as
// written, so the text keeps a name that was not expanded and is refused as such.
constexpr size_t kMaxExpanded = 32767;

// '$', '(' and ')' are below every trail byte of the double-byte code pages, so the ANSI
// text can be scanned byte by byte. written counts what every level has put out so far.
std::string Expand(const std::string& text, const TMacroLookup& lookup, int depth,
                   size_t& written) {
    std::string result;
    size_t from = 0;
    for (size_t open = text.find("$(", from); open != std::string::npos;
         open = text.find("$(", from)) {
        if (written > kMaxExpanded) {
            break;
        }
        const size_t close = text.find(')', open + 2);
        if (close == std::string::npos) {
            break;
        }
        result.append(text, from, open - from);
        const std::string name = text.substr(open + 2, close - open - 2);
        const std::string value = name.empty() ? std::string() : lookup(name);
        if (value.empty()) {
            result.append(text, open, close + 1 - open);
        } else {
            const std::string expanded =
                depth > 0 ? Expand(value, lookup, depth - 1, written) : value;
            written += expanded.size();
            result += expanded;
        }
        from = close + 1;
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string Below(const std::string& folder, const std::string& tail) {
    return folder.empty() ? std::string() : folder + "\\" + tail;
}

} // namespace

std::string ExpandIdeMacros(const std::string& text, const TMacroLookup& lookup) {
    size_t written = 0;
    return Expand(text, lookup, kMaxDepth, written);
}

std::string IdeVariable(const TDelphiVersion& version, const TIdeSetting& setting,
                        const std::string& name) {
    if (SameTextAscii(name, "DELPHI") || SameTextAscii(name, "BDS")) {
        // The IDE names its installation folder without the final backslash ("$(BDS)\bin").
        return AnsiWithoutTrailingBackslash(setting.root);
    }
    const std::string number = version.versionSubkey;
    switch (version.folders) {
    case TFolderScheme::None:
        return {};
    case TFolderScheme::BorlandStudio:
        if (SameTextAscii(name, "BDSCOMMONDIR")) {
            return Below(setting.commonDocuments, "RAD Studio\\" + number);
        }
        if (SameTextAscii(name, "BDSUSERDIR") || SameTextAscii(name, "BDSPROJECTSDIR")) {
            return Below(setting.personalDocuments, "Borland Studio Projects");
        }
        return {};
    case TFolderScheme::RadStudio:
    case TFolderScheme::EmbarcaderoStudio: {
        const std::string studio =
            version.folders == TFolderScheme::RadStudio ? "RAD Studio" : "Embarcadero\\Studio";
        if (SameTextAscii(name, "BDSCOMMONDIR")) {
            return Below(setting.commonDocuments, studio + "\\" + number);
        }
        if (SameTextAscii(name, "BDSUSERDIR")) {
            return Below(setting.personalDocuments, studio + "\\" + number);
        }
        // One projects folder for all versions of a studio, as the IDE creates it.
        if (SameTextAscii(name, "BDSPROJECTSDIR")) {
            return Below(setting.personalDocuments, studio + "\\Projects");
        }
        return {};
    }
    }
    return {};
}

TMacroLookup IdeMacroLookup(const TDelphiVersion& version, const TIdeSetting& setting) {
    return [&version, &setting](const std::string& name) {
        for (const auto& [overridden, value] : setting.overrides) {
            if (SameTextAscii(overridden, name)) {
                return value;
            }
        }
        if (SameTextAscii(name, "Platform") && !setting.platform.empty()) {
            return setting.platform;
        }
        std::string value = IdeVariable(version, setting, name);
        return value.empty() ? GetEnvVariable(name) : value;
    };
}

std::string PackageFolder(const TDelphiVersion& version, const TIdeSetting& setting,
                          const std::string& packageOutput) {
    const TMacroLookup lookup = IdeMacroLookup(version, setting);
    // An empty setting is no folder: as a path it would name the root of the current drive.
    const std::string folder = ExpandIdeMacros(
        packageOutput.empty() ? std::string(version.defaultPackageOutput) : packageOutput, lookup);
    return AnsiWithTrailingBackslash(folder);
}

} // namespace bk

namespace bk {

bool HoldsUnexpandedMacro(const std::string& path) {
    const size_t open = path.find("$(");
    return open != std::string::npos && path.find(')', open + 2) != std::string::npos;
}

} // namespace bk
