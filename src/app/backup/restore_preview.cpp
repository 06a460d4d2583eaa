// Comparing a backup with the installation as it is now.
#include "app/backup/restore_preview.h"

#include "catalogue/ide_macros.h"
#include "language/texts.h"

#include "app/backup/archive_entries.h"
#include "app/backup/getit_packages.h"
#include "app/backup/loader_view.h"
#include "app/backup/restored_package_folder.h"
#include "app/backup/root_rewrite.h"
#include "app/backup/user_folders.h"
#include "catalogue/installation_probe.h"
#include "catalogue/registered_packages.h"
#include "jobs/entry_names.h"
#include "platform/code_page.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/printable_text.h"
#include "platform/reg_file_text.h"
#include "platform/registry.h"
#include "platform/text_case.h"
#include "platform/utf16_text.h"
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

// Registry files of the UTF-16 form give names and texts in UTF-8 and UTF-16LE: read in that
// encoding, the registry is compared with them exactly, not through the code page.
std::string InEncoding(const std::string& systemText, TRegEncoding encoding) {
    return encoding == TRegEncoding::Unicode ? AnsiToUtf8(systemText) : systemText;
}

// A name of that encoding as shown (UTF-8).
std::string ShownName(const std::string& name, TRegEncoding encoding) {
    return encoding == TRegEncoding::Unicode ? name : AnsiToUtf8(name);
}

RegFileText ReadSavedText(const std::string& file, const std::string& text) {
    auto saved = ReadRegFile(text);
    if (!saved) {
        throw std::runtime_error(file + " is not a REGEDIT4 file");
    }
    return std::move(*saved);
}

// The values of the saved key block for keyPath (system text) in a registry file's text (later
// blocks add to earlier ones, as an import would), in the file's encoding, which encoding tells;
// found tells whether the text has that block at all.
Values SavedValues(const std::string& file, const std::string& text, const std::string& keyPath,
                   bool& found, TRegEncoding& encoding) {
    Values values;
    found = false;
    const RegFileText saved = ReadSavedText(file, text);
    encoding = saved.encoding;
    for (const RegFileKey& block : saved.keys) {
        if (block.root != HKEY_CURRENT_USER_KEY || block.remove ||
            !SameTextAscii(block.path, InEncoding(keyPath, encoding))) {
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

// keyPath in the encoding given.
Values CurrentValues(const std::string& keyPath, TRegEncoding encoding) {
    Values values;
    TRegistry registry(encoding);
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

std::string Shown(const RegValue& value, TRegEncoding encoding) {
    if (value.type == kRegSz || value.type == kRegExpandSz) {
        std::string text =
            encoding == TRegEncoding::Unicode ? Utf16LeToUtf8(value.data) : value.data;
        while (!text.empty() && text.back() == '\0') {
            text.pop_back();
        }
        // Built by appending: GCC 12 at -O3 takes "x" + string for an overlapping copy.
        std::string shown(1, '"');
        shown += ShownName(text, encoding);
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

// The user folders the restore rewrites: those the backup records that differ here.
PrefixPairs UserFolderPairs(const TDelphiItem& item, const BackupSet& set) {
    return UserFolderRewrites(ReadUserFolders(set), UserFoldersOf(item));
}

// The folder the restore extracts the row's archive into: the one the restored library names,
// else the one set now.
std::string ExtractionFolder(const TDelphiItem& item, const TSavedFolder& row,
                             const BackupSet& set) {
    const std::string restored = RestoredPackageFolder(item, row, set, UserFolderPairs(item, set));
    return restored.empty() ? SavedFolderPath(item, row) : restored;
}

// The saved key's text as the restore imports it: root rewritten where the table says so, the
// user folders in every list.
std::string RestoredText(const TDelphiItem& item, const BackupSet& set, const TSavedKey& key) {
    const std::string text = ReadWholeFile(set.KeyFile(key));
    const PrefixPairs userFolders = UserFolderPairs(item, set);
    // The one rewrite the restore runs, so the preview reads what the import will: hex(2) and
    // hex(7) strings and the UTF-16 form included.
    if (!key.rootRewritten) {
        return RewriteRootPath(text, "", "", userFolders);
    }
    return RewriteRootPath(text, ReadRootPath(set), InstallationRootOf(item.AppPath()),
                           userFolders);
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
    TRegEncoding encoding = TRegEncoding::Ansi;
    const Values saved = SavedValues(file, text, keyPath, found, encoding);
    if (!found) {
        return;
    }
    const Values current = CurrentValues(InEncoding(keyPath, encoding), encoding);
    for (const auto& [key, value] : saved) {
        const auto now = current.find(key);
        if (now == current.end()) {
            out.push_back(Format(texts::kDiffAdd, label, ShownName(value.first, encoding),
                                 Shown(value.second, encoding)));
        } else if (!SameValue(now->second.second, value.second)) {
            out.push_back(Format(texts::kDiffChange, label, ShownName(value.first, encoding),
                                 Shown(now->second.second, encoding),
                                 Shown(value.second, encoding)));
        }
    }
    for (const auto& [key, value] : current) {
        if (saved.find(key) == saved.end()) {
            out.push_back(Format(texts::kDiffDelete, label, ShownName(value.first, encoding)));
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
    const RegFileText saved = ReadSavedText(file, RestoredText(item, set, key));
    const TRegEncoding encoding = saved.encoding;
    const std::string prefix = UpperAscii(InEncoding(keyPath, encoding));
    for (const RegFileKey& block : saved.keys) {
        const std::string path = UpperAscii(block.path);
        if (block.remove || block.root != HKEY_CURRENT_USER_KEY ||
            (path != prefix && path.rfind(prefix + "\\", 0) != 0)) {
            continue;
        }
        const auto current = CurrentValues(block.path, encoding);
        const std::string where = path == prefix ? "" : block.path.substr(prefix.size() + 1) + "\\";
        for (const RegFileValue& value : block.values) {
            if (value.remove) {
                continue;
            }
            const auto now = current.find(Key(value.name));
            const std::string name =
                ShownName(where + (value.name.empty() ? "@" : value.name), encoding);
            if (now == current.end()) {
                out.push_back(Format(texts::kDiffAdd, label, name, Shown(value.value, encoding)));
            } else if (!SameValue(now->second.second, value.value)) {
                out.push_back(Format(texts::kDiffChange, label, name,
                                     Shown(now->second.second, encoding),
                                     Shown(value.value, encoding)));
            }
        }
    }
}

// label names the platform's files (texts::kLabelFiles, kLabelWin64Files). Only the entries
// the restore writes count: plain names of the row's kinds.
void CompareFiles(const std::string& archive, const std::string& folder,
                  std::vector<std::string>& out, const TSavedFolder& row,
                  const std::string& label) {
    if (!FileExists(archive)) {
        return;
    }
    for (const ArchiveEntry& entry : ReadArchiveEntries(archive)) {
        if (!IsPlainFileName(entry.name, AcceptedExtensions(row))) {
            continue;
        }
        const std::string path = WithTrailingBackslash(folder) + entry.name;
        const std::string name = AnsiToUtf8(entry.name);
        const FileOnDisk found = CompareWithEntry(path, entry);
        if (!found.exists) {
            out.push_back(Format(texts::kDiffAddFile, label, name, std::to_string(entry.size),
                                 DosDateTimeText(entry.dosTime)));
            continue;
        }
        std::string differs;
        if (found.sizeDiffers) {
            differs =
                Format(texts::kDiffSize, std::to_string(found.size), std::to_string(entry.size));
        }
        if (found.timeDiffers) {
            const std::string time = Format(texts::kDiffTime, DosDateTimeText(found.dosTime),
                                            DosDateTimeText(entry.dosTime));
            differs = differs.empty() ? time : Format(texts::kDiffBothDiffer, differs, time);
        }
        if (found.contentDiffers) {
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
    TRegEncoding encoding = TRegEncoding::Ansi;
    // Package paths go to the file functions, which take system text.
    for (const auto& [key, value] :
         SavedValues(file, RestoredText(item, set, list), keyPath, found, encoding)) {
        names.push_back(encoding == TRegEncoding::Unicode ? Utf8ToAnsi(value.first) : value.first);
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
        const std::string path = ExtractionFolder(item, folder, set);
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
        archives.emplace_back(set.FolderArchive(folder), ExtractionFolder(item, folder, set));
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
        const std::string path = ExtractionFolder(item, folder, set);
        if (folder.everyBackup || !path.empty()) {
            CompareFiles(set.FolderArchive(folder), path, out, folder, Text(*folder.filesLabel));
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
    CompareFiles(system.PackageArchive(), systemFolder, out, PackageFolderRow(TPlatform::Win32),
                 Text(texts::kLabelFiles));
    return out;
}

} // namespace bk
