// The Delphi versions the catalogue knows: where each keeps its registry keys and packages.
#pragma once

#include <span>
#include <string>

namespace bk {

// How an IDE names its shared and per-user folders below the two documents folders.
enum class TFolderScheme {
    None,              // Delphi 5 to 7: everything lives below the installation folder
    BorlandStudio,     // 2005, 2006: projects in "Borland Studio Projects"
    RadStudio,         // 2007 to XE5: "RAD Studio\N.0"
    EmbarcaderoStudio, // XE6 on: "Embarcadero\Studio\N.0"
};

// One row of the version table; every text is fixed.
struct TDelphiVersion {
    const char* delphiName;    // shown in the list, looked up by the commands
    const char* baseKey;       // below the current-user hive
    const char* versionSubkey; // "7.0", "8.0", ...
    // Names the backup folder. Null: the version key's "ProductVersion" value, which the
    // versions listed since the first release of this tool keep so their backups stay valid.
    const char* versionText;
    // Delphi 5 to 7 count as installed only with both "Known Packages" and "Library" below
    // the version key; the BDS versions with the version key alone.
    bool needsLibraryKeys;
    // Below the version key: the key holding the IDE's "Package DPL Output" value. XE2 and
    // later keep one library per target platform; the packages the IDE loads are Win32 ones.
    const char* packageOutputKey;
    // The IDE's own default when "Package DPL Output" is missing.
    const char* defaultPackageOutput;
    TFolderScheme folders;
};

// Every version with this registry layout, in release order.
std::span<const TDelphiVersion> DelphiVersions();

// The vendor's key the row's base key lies in ("Software\\Embarcadero") and the base key's own
// name below it ("BDS", "delphi"), from the row's fixed texts.
std::string VendorKey(const TDelphiVersion& version);
std::string StandardKeyName(const TDelphiVersion& version);
// The file name of the IDE's executable, as its "App" value names it: "delphi32.exe" for Delphi
// 5 to 7, "bds.exe" for the others.
const char* IdeExecutableName(const TDelphiVersion& version);

// The standard installation's version key below the current-user hive, built from the row's
// fixed texts (never from the registry's own spelling of the key names).
std::string VersionKey(const TDelphiVersion& version);
// The version key of an installation the IDE keeps under a key name of the user's ("bds.exe -r
// Name", "delphi32.exe -rName"): the vendor key, that name, the version subkey. The IDE lays
// everything out below it as below the standard one.
std::string CustomVersionKey(const TDelphiVersion& version, const std::string& keyName);

// The keys below a version key, the standard one or a custom one.
std::string KnownPackagesKey(const std::string& versionKey);
std::string LibraryKey(const std::string& versionKey);
// The key holding the "Package DPL Output" the IDE loads the user's packages from.
std::string PackageOutputKey(const TDelphiVersion& version, const std::string& versionKey);
// The key of the "ForceEnvOptionsUpdate" flag, 2007 and later (the versions that keep
// EnvOptions.proj); empty for the others.
std::string GlobalsKey(const TDelphiVersion& version, const std::string& versionKey);
// The flag's value name below that key.
inline constexpr char kForceEnvOptionsUpdate[] = "ForceEnvOptionsUpdate";
// The 64-bit platform's library key ("...\\Library\\Win64"); empty for a version with one library
// (before XE2).
std::string Win64LibraryKey(const TDelphiVersion& version, const std::string& versionKey);

// The IDE's own "Package DPL Output" of the Win64 library when the value is missing.
inline constexpr char kWin64DefaultPackageOutput[] = "$(BDSCOMMONDIR)\\Bpl\\Win64";

// The IDE's own "Package DCP Output" and "HPP Output Directory" when the value is missing, for
// the library of the platform (win64: the Win64 library of XE2 and later). Delphi 5 to 7 and
// 2005, 2006 write the compiled units beside the packages; the C++ headers have a folder of their
// own from 2007 on, when Delphi and C++Builder became one IDE (empty text before: a folder is
// saved only when the user set one).
const char* DefaultDcpOutput(const TDelphiVersion& version, bool win64);
const char* DefaultHppOutput(const TDelphiVersion& version);

// How an installation under a custom key is shown ("Delphi 12 Athens (-r Demo)") and the name of
// its backup folder ("BDS23.0 (-r Demo)"). The folder name starts from the row's fixed version
// text ("BDS" and the version subkey for the rows that read "ProductVersion", a text no row
// uses), so no standard installation's folder is ever taken; every byte of the key name a file
// name cannot hold, "%" itself, and a "." that would follow another are written as "%XX", so two
// key names never give one folder and the folder never holds "..".
std::string CustomDelphiName(const TDelphiVersion& version, const std::string& keyName);
std::string CustomVersionText(const TDelphiVersion& version, const std::string& keyName);

} // namespace bk
