// The table of Delphi versions, in release order.
#include "catalogue/delphi_versions.h"

#include "catalogue/saved_setup.h"
#include "platform/code_page.h"

#include <string_view>

namespace bk {

namespace {

// Base keys below the current-user hive. VendorKey and StandardKeyName split each at its last
// backslash, so kEmbarcaderoBds gives "Software\\Embarcadero" and "BDS".
constexpr char kDelphiKey[] = "Software\\Borland\\delphi";
constexpr char kBorlandBds[] = "Software\\Borland\\BDS";
constexpr char kCodeGearBds[] = "Software\\CodeGear\\BDS";
constexpr char kEmbarcaderoBds[] = "Software\\Embarcadero\\BDS";

// Rows from XE2 on store kLibraryWin32 as packageOutputKey. Win64LibraryKey and DefaultHppOutput
// compare that text to tell one-library versions from per-platform ones.
constexpr char kLibrary[] = "Library";
constexpr char kLibraryWin32[] = "Library\\Win32";
// Default package folders, kept as the IDE's $(NAME) macros. DefaultDcpOutput returns the first
// two again for the schemes that put compiled units beside packages.
constexpr char kDelphiBpl[] = "$(DELPHI)\\Projects\\Bpl";
constexpr char kProjectsBpl[] = "$(BDSPROJECTSDIR)\\Bpl";
constexpr char kCommonBpl[] = "$(BDSCOMMONDIR)\\Bpl";

using enum TFolderScheme;

// The four versions the tool first supported keep their names, version texts and order; the
// texts of the others never equal one of theirs ("BDS15.0" is XE7, "15.0" stays Delphi XE,
// whose "ProductVersion" it is).
constexpr TDelphiVersion kVersions[] = {
    {"Delphi 5", kDelphiKey, "5.0", "5", true, kLibrary, kDelphiBpl, None},
    {"Delphi 6", kDelphiKey, "6.0", "6", true, kLibrary, kDelphiBpl, None},
    {"Delphi 7", kDelphiKey, "7.0", "7", true, kLibrary, kDelphiBpl, None},
    {"Delphi 2005", kBorlandBds, "3.0", "BDS3.0", false, kLibrary, kProjectsBpl, BorlandStudio},
    {"Delphi 2006", kBorlandBds, "4.0", "BDS4.0", false, kLibrary, kProjectsBpl, BorlandStudio},
    {"Delphi 2007", kBorlandBds, "5.0", nullptr, false, kLibrary, kCommonBpl, RadStudio},
    {"Delphi 2009", kCodeGearBds, "6.0", "BDS6.0", false, kLibrary, kCommonBpl, RadStudio},
    {"Delphi 2010", kCodeGearBds, "7.0", nullptr, false, kLibrary, kCommonBpl, RadStudio},
    {"Delphi XE", kEmbarcaderoBds, "8.0", nullptr, false, kLibrary, kCommonBpl, RadStudio},
    {"Delphi XE2", kEmbarcaderoBds, "9.0", "BDS9.0", false, kLibraryWin32, kCommonBpl, RadStudio},
    {"Delphi XE3", kEmbarcaderoBds, "10.0", "BDS10.0", false, kLibraryWin32, kCommonBpl, RadStudio},
    {"Delphi XE4", kEmbarcaderoBds, "11.0", "BDS11.0", false, kLibraryWin32, kCommonBpl, RadStudio},
    {"Delphi XE5", kEmbarcaderoBds, "12.0", "BDS12.0", false, kLibraryWin32, kCommonBpl, RadStudio},
    {"Delphi XE6", kEmbarcaderoBds, "14.0", "BDS14.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi XE7", kEmbarcaderoBds, "15.0", "BDS15.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi XE8", kEmbarcaderoBds, "16.0", "BDS16.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 10 Seattle", kEmbarcaderoBds, "17.0", "BDS17.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 10.1 Berlin", kEmbarcaderoBds, "18.0", "BDS18.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 10.2 Tokyo", kEmbarcaderoBds, "19.0", "BDS19.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 10.3 Rio", kEmbarcaderoBds, "20.0", "BDS20.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 10.4 Sydney", kEmbarcaderoBds, "21.0", "BDS21.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 11 Alexandria", kEmbarcaderoBds, "22.0", "BDS22.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 12 Athens", kEmbarcaderoBds, "23.0", "BDS23.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
    {"Delphi 13 Florence", kEmbarcaderoBds, "37.0", "BDS37.0", false, kLibraryWin32, kCommonBpl,
     EmbarcaderoStudio},
};

} // namespace

// The array converts to a span over all rows. The rows have static storage, so pointers to them,
// such as TDelphiItem::VersionRow, stay valid for the whole run.
std::span<const TDelphiVersion> DelphiVersions() {
    return kVersions;
}

// Everything before the last backslash. Each base key in the table contains one, so rfind finds a
// position here.
std::string VendorKey(const TDelphiVersion& version) {
    const std::string base = version.baseKey;
    return base.substr(0, base.rfind('\\'));
}

// rfind + 1 skips the backslash itself: "Software\\Borland\\delphi" gives "delphi".
std::string StandardKeyName(const TDelphiVersion& version) {
    const std::string base = version.baseKey;
    return base.substr(base.rfind('\\') + 1);
}

const char* IdeExecutableName(const TDelphiVersion& version) {
    return version.folders == TFolderScheme::None ? "delphi32.exe" : "bds.exe";
}

// For the Delphi 7 row this gives "Software\\Borland\\delphi\\7.0".
std::string VersionKey(const TDelphiVersion& version) {
    return std::string(version.baseKey) + "\\" + version.versionSubkey;
}

// keyName replaces the base key's own name. Delphi 12 Athens with "Demo" gives
// "Software\\Embarcadero\\Demo\\23.0".
std::string CustomVersionKey(const TDelphiVersion& version, const std::string& keyName) {
    std::string key = VendorKey(version);
    key.append("\\").append(keyName).append("\\").append(version.versionSubkey);
    return key;
}

// The subkey names come from the saved set-up table's rows, so both places use one text.
std::string KnownPackagesKey(const std::string& versionKey) {
    return versionKey + "\\" + KnownPackagesRow().name;
}

std::string LibraryKey(const std::string& versionKey) {
    return versionKey + "\\" + LibraryRow().name;
}

// This gives "...\\Library\\Win32" from XE2 on and "...\\Library" before.
std::string PackageOutputKey(const TDelphiVersion& version, const std::string& versionKey) {
    return versionKey + "\\" + version.packageOutputKey;
}

// Only the RadStudio and EmbarcaderoStudio schemes get the key; Delphi 2009 gives
// "Software\\CodeGear\\BDS\\6.0\\Globals". None and BorlandStudio give an empty text.
std::string GlobalsKey(const TDelphiVersion& version, const std::string& versionKey) {
    return version.folders == TFolderScheme::RadStudio ||
                   version.folders == TFolderScheme::EmbarcaderoStudio
               ? versionKey + "\\Globals"
               : std::string();
}

// packageOutputKey is a const char*, so it is wrapped in std::string to compare contents rather
// than pointers.
std::string Win64LibraryKey(const TDelphiVersion& version, const std::string& versionKey) {
    return std::string(version.packageOutputKey) == kLibraryWin32 ? versionKey + "\\Library\\Win64"
                                                                  : std::string();
}

// RadStudio and EmbarcaderoStudio break out of the switch and share the return below. The win64
// flag matters only for those two schemes.
const char* DefaultDcpOutput(const TDelphiVersion& version, bool win64) {
    switch (version.folders) {
    case TFolderScheme::None:
        return kDelphiBpl;
    case TFolderScheme::BorlandStudio:
        return kProjectsBpl;
    case TFolderScheme::RadStudio:
    case TFolderScheme::EmbarcaderoStudio:
        break;
    }
    return win64 ? "$(BDSCOMMONDIR)\\Dcp\\Win64" : "$(BDSCOMMONDIR)\\Dcp";
}

// Rows from XE2 on keep $(Platform) in the path, leaving the IDE to put in the platform. 2007 to
// XE share one hpp folder.
const char* DefaultHppOutput(const TDelphiVersion& version) {
    switch (version.folders) {
    case TFolderScheme::None:
    case TFolderScheme::BorlandStudio:
        return "";
    case TFolderScheme::RadStudio:
    case TFolderScheme::EmbarcaderoStudio:
        break;
    }
    // One library per platform from XE2 on, and a headers folder for each.
    return std::string(version.packageOutputKey) == kLibraryWin32
               ? "$(BDSCOMMONDIR)\\hpp\\$(Platform)"
               : "$(BDSCOMMONDIR)\\hpp";
}

// Delphi 12 Athens with "Demo" gives "Delphi 12 Athens (-r Demo)". keyName is appended unchanged
// here, unlike in the folder text.
std::string CustomDelphiName(const TDelphiVersion& version, const std::string& keyName) {
    std::string name = version.delphiName;
    name.append(" (-r ").append(keyName).append(")");
    return name;
}

std::string CustomVersionText(const TDelphiVersion& version, const std::string& keyName) {
    std::string text;
    // A row with a null versionText builds "BDS" plus its subkey. Delphi 2007 gives "BDS5.0",
    // which no row's own versionText equals.
    if (version.versionText != nullptr) {
        text = version.versionText;
    } else {
        text.append("BDS").append(version.versionSubkey);
    }
    text.append(" (-r ");
    // By whole characters: in the UTF-8 form no byte of a double-byte character (whose trail
    // byte may have the value of a backslash or "|" in the ANSI form) is taken for one.
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : AnsiToUtf8(keyName)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, the listed characters and a dot after a dot are escaped. "50%" gives
        // "50%25". "a..." gives "a.%2E.", because the third dot follows 'E'. text.back() never
        // meets an empty string, since " (-r " is already written.
        const bool escaped = byte < 0x20 ||
                             std::string_view("\\/:*?\"<>|%").find(c) != std::string_view::npos ||
                             (c == '.' && text.back() == '.');
        if (escaped) {
            text.push_back('%');
            // The high nibble comes first, then the low one, so '|' (0x7C) gives "%7C".
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0x0F]);
        } else {
            text.push_back(c);
        }
    }
    text.append(")");
    // The result is in the ANSI code page, like the key name passed in. Every byte the escaping
    // adds is ASCII.
    return Utf8ToAnsi(text);
}

} // namespace bk
