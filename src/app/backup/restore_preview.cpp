// Comparing a backup with the installation as it is now.
#include "app/backup/restore_preview.h"

#include "catalogue/ide_macros.h"
#include "language/texts.h"

#include "app/backup/archive_entries.h"
#include "app/backup/getit_packages.h"
#include "app/backup/loader_view.h"
#include "app/backup/root_rewrite.h"
#include "catalogue/installation_probe.h"
#include "catalogue/registered_packages.h"
#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "platform/path.h"
#include "platform/printable_text.h"
#include "platform/reg_file_text.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "ziplib/dos_time.h"

#include <map>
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
    return Format(texts::kDiffBytes, std::to_string(value.data.size()));
}

bool SameValue(const RegValue& a, const RegValue& b) {
    return a.type == b.type && a.data == b.data;
}

// How /diff names a key's changes: the package list and the library by what they hold, the
// others by the key's name.
std::string Label(const TSavedKey& key) {
    if (&key == &KnownPackagesRow()) {
        return Text(texts::kLabelKnownPackages);
    }
    if (&key == &LibraryRow()) {
        return Text(texts::kLabelLibrary);
    }
    return key.name;
}

// The saved key's text as the restore imports it: root rewritten where the table says so.
std::string RestoredText(const TDelphiItem& item, const BackupSet& set, const TSavedKey& key) {
    const std::string text = ReadWholeFile(set.KeyFile(key));
    return key.rootRewritten
               ? RewriteRootPath(text, ReadRootPath(set), InstallationRootOf(item.AppPath()))
               : text;
}

// A key the restore replaces whole is imported with the deletion line first: values of the
// current key that the file lacks go away.
void CompareReplacedList(const TDelphiItem& item, const BackupSet& set, const TSavedKey& key,
                         const std::string& keyPath, std::vector<std::string>& out) {
    const std::string file = set.KeyFile(key);
    if (!FileExists(file)) {
        return;
    }
    const std::string label = Label(key);
    const std::string text = RestoredText(item, set, key);
    bool found = false;
    const Values saved = SavedValues(file, text, keyPath, found);
    if (!found) {
        return;
    }
    const Values current = CurrentValues(keyPath);
    for (const auto& [key, value] : saved) {
        const auto now = current.find(key);
        if (now == current.end()) {
            out.push_back(
                Format(texts::kDiffAdd, label, AnsiToUtf8(value.first), Shown(value.second)));
        } else if (!SameValue(now->second.second, value.second)) {
            out.push_back(Format(texts::kDiffChange, label, AnsiToUtf8(value.first),
                                 Shown(now->second.second), Shown(value.second)));
        }
    }
    for (const auto& [key, value] : current) {
        if (saved.find(key) == saved.end()) {
            out.push_back(Format(texts::kDiffDelete, label, AnsiToUtf8(value.first)));
        }
    }
}

// A key the restore does not replace whole (the library settings) is imported over the current
// one, subkeys and all: values are added or changed, never removed.
void CompareMergedKey(const TDelphiItem& item, const BackupSet& set, const TSavedKey& key,
                      const std::string& keyPath, std::vector<std::string>& out) {
    const std::string file = set.KeyFile(key);
    if (!FileExists(file)) {
        return;
    }
    const std::string label = Label(key);
    const auto keys = ParseRegFileText(RestoredText(item, set, key));
    if (!keys) {
        throw std::runtime_error(file + " is not a REGEDIT4 file");
    }
    const std::string prefix = UpperAscii(keyPath);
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
                out.push_back(Format(texts::kDiffAdd, label, name, Shown(value.value)));
            } else if (!SameValue(now->second.second, value.value)) {
                out.push_back(Format(texts::kDiffChange, label, name, Shown(now->second.second),
                                     Shown(value.value)));
            }
        }
    }
}

// label names the platform's files (texts::kLabelFiles, kLabelWin64Files).
void CompareFiles(const std::string& archive, const std::string& folder,
                  std::vector<std::string>& out,
                  const std::string& label = Text(texts::kLabelFiles)) {
    if (!FileExists(archive)) {
        return;
    }
    for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
        const std::string path = WithTrailingBackslash(folder) + entry.name;
        const std::string name = AnsiToUtf8(entry.name);
        FolderListing listing;
        if (!FileExists(path) || listing.First(path, faAnyFile & ~faVolumeID & ~faDirectory) != 0) {
            out.push_back(Format(texts::kDiffAddFile, label, name, std::to_string(entry.size),
                                 DosDateTimeText(entry.dosTime)));
            continue;
        }
        const TSearchRec found = listing.Entry();
        listing.Close();
        std::string differs;
        if (static_cast<uint64_t>(found.Size) != entry.size) {
            differs =
                Format(texts::kDiffSize, std::to_string(found.Size), std::to_string(entry.size));
        }
        if (found.Time != entry.dosTime) {
            const std::string time = Format(texts::kDiffTime, DosDateTimeText(found.Time),
                                            DosDateTimeText(entry.dosTime));
            differs = differs.empty() ? time : Format(texts::kDiffBothDiffer, differs, time);
        }
        if (differs.empty() && FileCrc32(path) != entry.crc) {
            differs = Text(texts::kDiffContent);
        }
        if (!differs.empty()) {
            out.push_back(Format(texts::kDiffReplaceFile, label, name, differs));
        }
    }
}

// The names the saved list registers, as the restore imports it (root rewritten); none when the
// backup or the installation has no such list.
std::vector<std::string> SavedNames(const TDelphiItem& item, const BackupSet& set,
                                    const TSavedKey& list) {
    const std::string keyPath = SavedKeyPath(item, list);
    const std::string file = set.KeyFile(list);
    std::vector<std::string> names;
    if (keyPath.empty() || !FileExists(file)) {
        return names;
    }
    bool found = false;
    for (const auto& [key, value] :
         SavedValues(file, RestoredText(item, set, list), keyPath, found)) {
        names.push_back(value.first);
    }
    return names;
}

// The packages the saved list registers whose file this machine lacks and the restore does not
// bring back.
void FindMissingPackages(const TDelphiItem& item, const TMachineView& restored,
                         const TSavedKey& list, const std::vector<std::string>& names,
                         std::vector<std::string>& out) {
    for (const std::string& path : MissingPackageFiles(item, names, list.platform)) {
        if (!restored.exists(path)) {
            out.push_back(Format(texts::kDiffMissingFile, Label(list), AnsiToUtf8(path)));
        }
    }
}

} // namespace

std::vector<std::string> PreviewRestoreFindings(const TDelphiItem& item, const BackupSet& set,
                                                const BackupSet& system,
                                                const TMachineView& machine,
                                                TPackageImportsMemo& imports) {
    std::vector<std::string> out;
    // What the restore will leave undone, no change either: the files of a platform whose folder
    // setting holds a name that cannot be expanded, or names no folder on this machine. A preview
    // that says only "nothing to change" would hide them.
    for (const TSavedFolder& folder : SavedFolders()) {
        if (!FileExists(set.FolderArchive(folder))) {
            continue;
        }
        const std::string path = SavedFolderPath(item, folder);
        if (HoldsUnexpandedMacro(path)) {
            out.push_back(Format(texts::kDiffUnexpandedFolder, Text(*folder.filesLabel),
                                 PrintableText(AnsiToUtf8(path))));
        } else if (path.empty() && folder.setting != nullptr) {
            out.push_back(
                Format(texts::kDiffNoFolderSetting, Text(*folder.filesLabel), folder.setting));
        }
    }
    // Each archive into the folder its platform's setting names here; the system folder's is
    // extracted after the installations', by the same restore.
    std::vector<ArchiveInto> archives;
    for (const TSavedFolder& folder : SavedFolders()) {
        archives.emplace_back(set.FolderArchive(folder), SavedFolderPath(item, folder));
    }
    archives.emplace_back(system.PackageArchive(), machine.systemFolder32);
    const TMachineView after = AfterRestore(machine, archives);
    std::vector<std::pair<const TSavedKey*, std::vector<std::string>>> lists;
    for (const TSavedKey& key : SavedKeys()) {
        if (key.kind == TKeyKind::PackageList) {
            lists.emplace_back(&key, SavedNames(item, set, key));
            FindMissingPackages(item, after, key, lists.back().second, out);
        }
    }
    for (const auto& [list, names] : lists) {
        for (const TMissingRuntimePackage& missing :
             MissingRuntimePackages(item, names, list->platform, after, imports)) {
            out.push_back(Format(texts::kDiffMissingRuntime, Label(*list),
                                 MissingRuntimePackageText(missing)));
        }
    }
    if (!item.VersionKey().empty() && FileExists(set.GetItList())) {
        const std::vector<GetItPackage> missing =
            NotInstalled(ReadGetItList(set.GetItList()), InstalledGetItPackages(item.VersionKey()));
        for (const GetItPackage& package : missing) {
            out.push_back(Format(texts::kDiffGetItMissing,
                                 PrintableText(AnsiToUtf8(GetItPackageText(package)))));
        }
        // Only ids of the catalogue's form reach the command line the user is told to run.
        const std::string command = GetItInstallCommand(missing);
        if (!command.empty()) {
            out.push_back(Format(texts::kDiffGetItCommand, AnsiToUtf8(command)));
        }
        const std::string unreadable = UnreadableGetItIdsText(missing);
        if (!unreadable.empty()) {
            out.push_back(PrintableText(unreadable));
        }
    }
    return out;
}

std::vector<std::string> PreviewRestore(const TDelphiItem& item, const BackupSet& set) {
    std::vector<std::string> out;
    // In the order the restore imports the keys and extracts the archives.
    for (const TSavedKey& key : SavedKeys()) {
        const std::string keyPath = SavedKeyPath(item, key);
        if (keyPath.empty()) {
            continue;
        }
        if (key.replacedWhole) {
            CompareReplacedList(item, set, key, keyPath, out);
        } else {
            CompareMergedKey(item, set, key, keyPath, out);
        }
    }
    // A folder every backup saves is compared as the restore would extract it; the others only
    // where the installation has the folder.
    for (const TSavedFolder& folder : SavedFolders()) {
        const std::string path = SavedFolderPath(item, folder);
        if (folder.everyBackup || !path.empty()) {
            CompareFiles(set.FolderArchive(folder), path, out, Text(*folder.filesLabel));
        }
    }
    return out;
}

std::string MissingRuntimePackageText(const TMissingRuntimePackage& missing) {
    std::string neededBy;
    for (size_t i = 0; i < missing.neededBy.size(); ++i) {
        neededBy +=
            (i > 0 ? Text(texts::kListJoin) : "") + AnsiToUtf8(NamePartOf(missing.neededBy[i]));
    }
    return Format(texts::kRuntimePackageNeededBy, AnsiToUtf8(missing.name), neededBy);
}

std::vector<std::string> PreviewSystemRestore(const BackupSet& system,
                                              const std::string& systemFolder) {
    std::vector<std::string> out;
    CompareFiles(system.PackageArchive(), systemFolder, out);
    return out;
}

} // namespace bk
