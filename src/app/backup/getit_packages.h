// The packages installed through GetIt, as the IDE records them below its version key: saved
// with a backup so a restore can say which are missing, never written back (installing one
// takes GetIt and the network, which are the user's to run).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bk {

struct GetItPackage {
    std::string id;      // the key's name below "CatalogRepository\Elements"
    std::string name;    // its "Name" value, empty when it has none
    std::string version; // its "Version" value, empty when it has none
};

// The IDE's record, "CatalogRepository\Elements" below the version key.
std::string GetItElementsKey(const std::string& versionKey);

// The packages the registry records below the version key now; none without a record.
std::vector<GetItPackage> InstalledGetItPackages(const std::string& versionKey);

// The saved list: "Count" in section "GetIt", then "Id", "Name" and "Version" in sections
// "Package1" and on. Writing raises EIniFileException when the file cannot be written; reading
// a missing file gives no packages.
void WriteGetItList(const std::string& file, const std::vector<GetItPackage>& packages);
std::vector<GetItPackage> ReadGetItList(const std::string& file);
// How many packages a sound list holds; none when its count is missing or more packages are
// counted than it holds.
std::optional<size_t> GetItListSize(const std::string& file);

// Those of saved whose id is none of installed's (ids compared ignoring the case of A to Z).
std::vector<GetItPackage> NotInstalled(const std::vector<GetItPackage>& saved,
                                       const std::vector<GetItPackage>& installed);

// Whether the id has the catalogue's own form: ASCII letters, digits, '.', '_' and '-', at least
// one. The list comes from the backup folder, which anyone may write: an id of any other form
// ("X & powershell -enc ... & rem") must never reach a command line the user is told to run.
bool IsGetItId(const std::string& id);

// The id as a text names it: itself when IsGetItId, else with every byte outside that form
// written as "\x" and two upper-case hexadecimal digits ("X\x20\x26\x20powershell"), plain
// ASCII that no shell runs as it stands.
std::string GetItIdShown(const std::string& id);

// The command line that installs them: "GetItCmd -i=<Id>;<Id>", of the packages whose id
// IsGetItId only; empty when no id is.
std::string GetItInstallCommand(const std::vector<GetItPackage>& packages);

// Those of packages whose id is not in the catalogue's form, left out of the command line.
std::vector<GetItPackage> UnreadableGetItPackages(const std::vector<GetItPackage>& packages);

// The finding that names them (UTF-8): "GetIt 包标识无法读取，未写入安装命令：" and each as
// GetItPackageText names it, separated by "、"; empty when every id is readable.
std::string UnreadableGetItIdsText(const std::vector<GetItPackage>& packages);

// "Name Version (Id)" as a message names a package (system text), leaving out what it lacks; the
// id as GetItIdShown gives it.
std::string GetItPackageText(const GetItPackage& package);

} // namespace bk
