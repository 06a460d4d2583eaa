// Comparing a backup with the installation as it is now.
#include "app/backup/restore_preview.h"

#include "app/backup/archive_entries.h"
#include "app/backup/getit_packages.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
#include "catalogue/registered_packages.h"
#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/reg_file_text.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "ziplib/dos_time.h"

#include <map>
#include <set>
#include <stdexcept>

namespace bk {

namespace {

// Values by their name as the registry compares names (A to Z in any case), each with its name
// as written.
using Values = std::map<std::string, std::pair<std::string, RegValue>>;

std::string Key(const std::string& name) {
    return UpperAscii(name);
}

// The values of the saved key block for keyPath in a REGEDIT4 text (later blocks add to
// earlier ones, as an import would); found tells whether the text has that block at all.
Values SavedValues(const std::string& file, const std::string& text, const std::string& keyPath,
                   bool& found) {
    Values values;
    found = false;
    const auto keys = ParseRegFileText(text);
    if (!keys) {
        throw std::runtime_error(file + " is not a REGEDIT4 file");
    }
    for (const RegFileKey& block : *keys) {
        if (block.root != HKEY_CURRENT_USER_KEY || block.remove ||
            !SameTextAscii(block.path, keyPath)) {
            continue;
        }
        found = true;
        for (const RegFileValue& value : block.values) {
            if (value.remove) {
                values.erase(Key(value.name));
            } else {
                values[Key(value.name)] = {value.name, value.value};
            }
        }
    }
    return values;
}

Values CurrentValues(const std::string& keyPath) {
    Values values;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER_KEY);
    if (!registry.OpenKey(keyPath, false)) {
        return values;
    }
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        RegValue value;
        if (registry.ReadRawValue(name, value)) {
            values[Key(name)] = {name, value};
        }
    }
    return values;
}

std::string Shown(const RegValue& value) {
    if (value.type == kRegSz || value.type == kRegExpandSz) {
        std::string text = value.data;
        while (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
        // Built by appending: GCC 12 at -O3 takes "x" + string for an overlapping copy.
        std::string shown(1, '"');
        shown += AnsiToUtf8(text);
        shown += '"';
        return shown;
    }
    std::string shown(1, '(');
    shown += std::to_string(value.data.size());
    shown += " 字节)";
    return shown;
}

bool SameValue(const RegValue& a, const RegValue& b) {
    return a.type == b.type && a.data == b.data;
}

// The restore imports the saved package list (and each of the other lists it replaces whole)
// with the deletion line first: values of the current key that the file lacks go away.
void CompareReplacedList(const TDelphiItem& item, const BackupSet& set, const std::string& file,
                         const std::string& keyPath, const std::string& label,
                         std::vector<std::string>& out) {
    if (!FileExists(file)) {
        return;
    }
    const std::string oldRoot = ReadRootPath(set);
    const std::string newRoot = InstallationRootOf(item.AppPath());
    const std::string text = RewriteRootPath(ReadWholeFile(file), oldRoot, newRoot);
    bool found = false;
    const Values saved = SavedValues(file, text, keyPath, found);
    if (!found) {
        return;
    }
    const Values current = CurrentValues(keyPath);
    for (const auto& [key, value] : saved) {
        const auto now = current.find(key);
        if (now == current.end()) {
            out.push_back(label + " 添加 " + AnsiToUtf8(value.first) + " = " + Shown(value.second));
        } else if (!SameValue(now->second.second, value.second)) {
            out.push_back(label + " 更改 " + AnsiToUtf8(value.first) + "：" +
                          Shown(now->second.second) + " → " + Shown(value.second));
        }
    }
    for (const auto& [key, value] : current) {
        if (saved.find(key) == saved.end()) {
            out.push_back(label + " 删除 " + AnsiToUtf8(value.first));
        }
    }
}

// The library settings are imported over the current ones: values are added or changed,
// never removed.
void CompareLibrary(const TDelphiItem& item, const BackupSet& set, std::vector<std::string>& out) {
    const std::string file = set.LibraryFile();
    if (!FileExists(file)) {
        return;
    }
    const std::string text = ReadWholeFile(file);
    const auto keys = ParseRegFileText(text);
    if (!keys) {
        throw std::runtime_error(file + " is not a REGEDIT4 file");
    }
    const std::string prefix = UpperAscii(item.LibraryKey());
    for (const RegFileKey& block : *keys) {
        const std::string path = UpperAscii(block.path);
        if (block.remove || block.root != HKEY_CURRENT_USER_KEY ||
            (path != prefix && path.rfind(prefix + "\\", 0) != 0)) {
            continue;
        }
        const auto current = CurrentValues(block.path);
        const std::string where = path == prefix ? "" : block.path.substr(prefix.size() + 1) + "\\";
        for (const RegFileValue& value : block.values) {
            if (value.remove) {
                continue;
            }
            const auto now = current.find(Key(value.name));
            const std::string name = AnsiToUtf8(where + (value.name.empty() ? "@" : value.name));
            if (now == current.end()) {
                out.push_back("库设置 添加 " + name + " = " + Shown(value.value));
            } else if (!SameValue(now->second.second, value.value)) {
                out.push_back("库设置 更改 " + name + "：" + Shown(now->second.second) + " → " +
                              Shown(value.value));
            }
        }
    }
}

// label names the platform's files ("文件", "Win64文件").
void CompareFiles(const std::string& archive, const std::string& folder,
                  std::vector<std::string>& out, const std::string& label = "文件") {
    if (!FileExists(archive)) {
        return;
    }
    for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
        const std::string path = WithTrailingBackslash(folder) + entry.name;
        const std::string name = AnsiToUtf8(entry.name);
        FolderListing listing;
        if (!FileExists(path) || listing.First(path, faAnyFile & ~faVolumeID & ~faDirectory) != 0) {
            out.push_back(label + " 添加 " + name + "（" + std::to_string(entry.size) + " 字节，" +
                          DosDateTimeText(entry.dosTime) + "）");
            continue;
        }
        const TSearchRec found = listing.Entry();
        listing.Close();
        std::string differs;
        if (static_cast<uint64_t>(found.Size) != entry.size) {
            differs += "大小 " + std::to_string(found.Size) + " → " + std::to_string(entry.size);
        }
        if (found.Time != entry.dosTime) {
            differs += std::string(differs.empty() ? "" : "，") + "时间 " +
                       DosDateTimeText(found.Time) + " → " + DosDateTimeText(entry.dosTime);
        }
        if (differs.empty() && FileCrc32(path) != entry.crc) {
            differs = "内容（CRC）不同";
        }
        if (!differs.empty()) {
            out.push_back(label + " 替换 " + name + "（" + differs + "）");
        }
    }
}

// The files the restore's archives would put in place, each into the folder its platform's
// setting names here; upper-cased as the file system compares names.
std::set<std::string> RestoredFiles(const TDelphiItem& item, const BackupSet& set) {
    std::set<std::string> files;
    const auto add = [&](const std::string& archive, const std::string& folder) {
        if (folder.empty() || !FileExists(archive)) {
            return;
        }
        for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
            files.insert(UpperAscii(WithTrailingBackslash(folder) + entry.name));
        }
    };
    add(set.PackageArchive(), item.BplPath());
    add(set.PackageArchive64(), item.BplPath64());
    return files;
}

// The packages the saved list registers (as the restore imports it, root rewritten) whose file
// this machine lacks and the restore does not bring back.
void FindMissingPackages(const TDelphiItem& item, const BackupSet& set,
                         const std::set<std::string>& restored, const std::string& file,
                         TIdeBits ide, const std::string& label, std::vector<std::string>& out) {
    const std::string keyPath = RegisteredPackagesKey(item, ide);
    if (keyPath.empty() || !FileExists(file)) {
        return;
    }
    const std::string text =
        RewriteRootPath(ReadWholeFile(file), ReadRootPath(set), InstallationRootOf(item.AppPath()));
    bool found = false;
    std::vector<std::string> names;
    for (const auto& [key, value] : SavedValues(file, text, keyPath, found)) {
        names.push_back(value.first);
    }
    for (const std::string& path : MissingPackageFiles(item, names, ide)) {
        if (restored.count(UpperAscii(path)) == 0) {
            out.push_back(label + " 缺少文件 " + AnsiToUtf8(path));
        }
    }
}

} // namespace

std::vector<std::string> PreviewRestoreFindings(const TDelphiItem& item, const BackupSet& set) {
    std::vector<std::string> out;
    const std::set<std::string> restored = RestoredFiles(item, set);
    FindMissingPackages(item, set, restored, set.KnownPackagesFile(), TIdeBits::Ide32, "注册包",
                        out);
    FindMissingPackages(item, set, restored, set.SetupKeyFile(TSetupKey::KnownPackages64),
                        TIdeBits::Ide64, SetupKeyName(TSetupKey::KnownPackages64), out);
    if (!item.VersionKey().empty() && FileExists(set.GetItList())) {
        const std::vector<GetItPackage> missing =
            NotInstalled(ReadGetItList(set.GetItList()), InstalledGetItPackages(item.VersionKey()));
        for (const GetItPackage& package : missing) {
            out.push_back("GetIt 未安装 " + AnsiToUtf8(GetItPackageText(package)));
        }
        if (!missing.empty()) {
            out.push_back("GetIt 安装命令：" + AnsiToUtf8(GetItInstallCommand(missing)));
        }
    }
    return out;
}

std::vector<std::string> PreviewRestore(const TDelphiItem& item, const BackupSet& set) {
    std::vector<std::string> out;
    CompareReplacedList(item, set, set.KnownPackagesFile(), item.KnownPackagesKey(), "注册包", out);
    CompareLibrary(item, set, out);
    if (!item.VersionKey().empty()) {
        for (const TSetupKey key : kSetupKeys) {
            CompareReplacedList(item, set, set.SetupKeyFile(key),
                                item.VersionKey() + "\\" + SetupKeyName(key), SetupKeyName(key),
                                out);
        }
    }
    CompareFiles(set.PackageArchive(), item.BplPath(), out);
    if (!item.BplPath64().empty()) {
        CompareFiles(set.PackageArchive64(), item.BplPath64(), out, "Win64文件");
    }
    return out;
}

std::vector<std::string> PreviewSystemRestore(const BackupSet& system,
                                              const std::string& systemFolder) {
    std::vector<std::string> out;
    CompareFiles(system.PackageArchive(), systemFolder, out);
    return out;
}

} // namespace bk
