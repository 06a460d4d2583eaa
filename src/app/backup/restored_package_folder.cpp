// Reading the package folder setting a backup's library brings back, as it will be expanded.
#include "app/backup/restored_package_folder.h"

#include "app/backup/root_rewrite.h"
#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/reg_file_text.h"
#include "platform/text.h"

namespace bk {

namespace {

// The library value that names the row's folder: each kind of folder has its own, so the
// compiled units and headers follow their own settings, never the package folder's.
const char* OutputValueName(const TSavedFolder& row) {
    switch (row.kind) {
    case TFolderKind::Packages:
        return "Package DPL Output";
    case TFolderKind::CompiledUnits:
        return "Package DCP Output";
    case TFolderKind::Headers:
        return "HPP Output Directory";
    }
    return "";
}

// The key that holds the row's setting; empty when the installation has none.
std::string SettingKey(const TDelphiItem& item, const TSavedFolder& row) {
    if (item.VersionRow() == nullptr || item.VersionKey().empty()) {
        return {};
    }
    return row.platform == TPlatform::Win64
               ? Win64LibraryKey(*item.VersionRow(), item.VersionKey())
               : PackageOutputKey(*item.VersionRow(), item.VersionKey());
}

} // namespace

std::string SavedPackageOutput(const TDelphiItem& item, const TSavedFolder& row,
                               const std::string& libraryText, const PrefixPairs& rewrites) {
    const std::string key = SettingKey(item, row);
    const auto keys = key.empty() ? std::nullopt : ParseRegFileText(libraryText);
    if (!keys) {
        return {};
    }
    // Later blocks and values override earlier ones, as the import applies them.
    std::string output;
    for (const RegFileKey& block : *keys) {
        if (block.root != HKEY_CURRENT_USER_KEY || !SameTextAscii(block.path, key)) {
            continue;
        }
        if (block.remove) {
            output.clear();
            continue;
        }
        for (const RegFileValue& value : block.values) {
            if (!SameTextAscii(value.name, OutputValueName(row))) {
                continue;
            }
            output.clear();
            if (!value.remove && (value.value.type == kRegSz || value.value.type == kRegExpandSz)) {
                output = value.value.data.substr(0, value.value.data.find('\0'));
            }
        }
    }
    return RewritePrefixes(output, rewrites, AnsiCodePage());
}

std::string RestoredPackageFolder(const TDelphiItem& item, const TSavedFolder& row,
                                  const BackupSet& set, const PrefixPairs& rewrites) {
    const std::string file = set.LibraryFile();
    if (SettingKey(item, row).empty() || !FileExists(file)) {
        return {};
    }
    const std::string output = SavedPackageOutput(item, row, ReadWholeFile(file), rewrites);
    if (output.empty()) {
        return {};
    }
    TIdeSetting setting =
        IdeSettingOf(item.AppPath(), item.VersionKey() + "\\Environment Variables");
    if (!Win64LibraryKey(*item.VersionRow(), item.VersionKey()).empty()) {
        setting.platform = row.platform == TPlatform::Win64 ? "Win64" : "Win32";
    }
    return PackageFolder(*item.VersionRow(), setting, output);
}

} // namespace bk
