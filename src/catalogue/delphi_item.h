// One detected Delphi installation: its shown name, IDE executable, version, keys and packages.
#pragma once

#include "catalogue/delphi_versions.h"

#include <string>

namespace bk {

// A plain record; the probe fills it once and nothing changes it afterwards.
class TDelphiItem {
public:
    // Full path of the IDE executable.
    const std::string& AppPath() const { return appPath_; }
    void SetAppPath(const std::string& value) { appPath_ = value; }
    // Names the installation's backup folder ("BDS23.0", "BDS23.0 (-r Demo)").
    const std::string& Version() const { return version_; }
    void SetVersion(const std::string& value) { version_ = value; }
    // Shown in the list and used for look-ups ("Delphi 7", "Delphi 12 Athens (-r Demo)").
    const std::string& DelphiName() const { return delphiName_; }
    void SetDelphiName(const std::string& value) { delphiName_ = value; }
    // Paths below the current-user hive of the IDE's "Library" and "Known Packages" keys.
    const std::string& LibraryKey() const { return libraryKey_; }
    void SetLibraryKey(const std::string& value) { libraryKey_ = value; }
    const std::string& KnownPackagesKey() const { return knownPackagesKey_; }
    // The version key the IDE keeps its other set-up keys below; empty for an item that has
    // none to save (then only "Known Packages" and "Library" are).
    const std::string& VersionKey() const { return versionKey_; }
    void SetVersionKey(const std::string& value) { versionKey_ = value; }
    // The key of the IDE's "ForceEnvOptionsUpdate" flag (2007 and later), which makes it rewrite
    // EnvOptions.proj from the registry at its next start; empty for the versions without it.
    const std::string& GlobalsKey() const { return globalsKey_; }
    void SetGlobalsKey(const std::string& value) { globalsKey_ = value; }
    void SetKnownPackagesKey(const std::string& value) { knownPackagesKey_ = value; }
    // Folder of the version's compiled packages, with a trailing backslash.
    const std::string& BplPath() const { return bplPath_; }
    void SetBplPath(const std::string& value) { bplPath_ = value; }
    // The 64-bit platform's package folder (XE2 on; the 64-bit IDE loads its packages from
    // here), with a trailing backslash; empty for a version with one library.
    const std::string& BplPath64() const { return bplPath64_; }
    void SetBplPath64(const std::string& value) { bplPath64_ = value; }
    // The folders the compiler writes a package's compiled units (.dcp) and C++Builder's import
    // files (.bpi, .lib, for Win64 .a) to ("Package DCP Output"), and its C++ headers (.hpp) to
    // ("HPP Output Directory"), per platform as the package folders, each with a trailing
    // backslash; empty where the version has no such folder.
    const std::string& DcpPath() const { return dcpPath_; }
    void SetDcpPath(const std::string& value) { dcpPath_ = value; }
    const std::string& DcpPath64() const { return dcpPath64_; }
    void SetDcpPath64(const std::string& value) { dcpPath64_ = value; }
    const std::string& HppPath() const { return hppPath_; }
    void SetHppPath(const std::string& value) { hppPath_ = value; }
    const std::string& HppPath64() const { return hppPath64_; }
    void SetHppPath64(const std::string& value) { hppPath64_ = value; }
    // The row of the version table the installation is of, which gives the IDE's own folders
    // to its $(NAME)s; null for a record made by hand.
    const TDelphiVersion* VersionRow() const { return versionRow_; }
    void SetVersionRow(const TDelphiVersion* value) { versionRow_ = value; }

private:
    std::string appPath_;
    std::string version_;
    std::string delphiName_;
    std::string libraryKey_;
    std::string knownPackagesKey_;
    std::string versionKey_;
    std::string globalsKey_;
    std::string bplPath_;
    std::string bplPath64_;
    std::string dcpPath_;
    std::string dcpPath64_;
    std::string hppPath_;
    std::string hppPath64_;
    const TDelphiVersion* versionRow_ = nullptr;
};

} // namespace bk
