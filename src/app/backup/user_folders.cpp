// The user folders a backup records, and the rewrites a restore makes of them.
#include "app/backup/user_folders.h"

#include "catalogue/ide_macros.h"
#include "catalogue/installation_probe.h"
#include "platform/code_page.h"
#include "platform/documents_folders.h"
#include "platform/ini_file.h"
#include "platform/path.h"

namespace bk {

namespace {

constexpr char kSection[] = "UserFolders";

// The record's keys, in the order of the members; the IDE's names for its two folders.
struct TRecordKey {
    const char* name;
    std::string UserFolders::*folder;
};
constexpr TRecordKey kKeys[] = {
    {"BDSCOMMONDIR", &UserFolders::commonDir},
    {"BDSUSERDIR", &UserFolders::userDir},
    {"Documents", &UserFolders::documents},
    {"Profile", &UserFolders::profile},
};

} // namespace

void WriteUserFolders(const BackupSet& set, const UserFolders& folders) {
    TIniFile ini(set.ConfigFile());
    for (const TRecordKey& key : kKeys) {
        ini.WriteString(kSection, key.name, folders.*key.folder);
    }
}

std::optional<UserFolders> ReadUserFolders(const BackupSet& set) {
    const TIniFile ini(set.ConfigFile());
    UserFolders folders;
    bool any = false;
    for (const TRecordKey& key : kKeys) {
        folders.*key.folder = AnsiWithoutTrailingBackslash(ini.ReadString(kSection, key.name, ""));
        any = any || !(folders.*key.folder).empty();
    }
    return any ? std::optional<UserFolders>(folders) : std::nullopt;
}

UserFolders UserFoldersOf(const TDelphiItem& item) {
    UserFolders folders;
    folders.documents = AnsiWithoutTrailingBackslash(PersonalDocumentsFolder());
    folders.profile = AnsiWithoutTrailingBackslash(UserProfileFolder());
    if (item.VersionRow() != nullptr) {
        TIdeSetting setting;
        setting.root = InstallationRootOf(item.AppPath());
        setting.commonDocuments = CommonDocumentsFolder();
        setting.personalDocuments = PersonalDocumentsFolder();
        folders.commonDir =
            AnsiWithoutTrailingBackslash(IdeVariable(*item.VersionRow(), setting, "BDSCOMMONDIR"));
        folders.userDir =
            AnsiWithoutTrailingBackslash(IdeVariable(*item.VersionRow(), setting, "BDSUSERDIR"));
    }
    return folders;
}

PrefixPairs UserFolderRewrites(const std::optional<UserFolders>& saved, const UserFolders& now) {
    PrefixPairs pairs;
    if (!saved) {
        return pairs;
    }
    for (const TRecordKey& key : kKeys) {
        const std::string& from = (*saved).*key.folder;
        const std::string& to = now.*key.folder;
        if (!from.empty() && !to.empty() && AnsiCompareText(from, to) != 0) {
            pairs.push_back({AnsiWithTrailingBackslash(from), AnsiWithTrailingBackslash(to)});
        }
    }
    // A folder below another that moves with it (the IDE's user folder below Documents) is no
    // rewrite of its own: the preview and the log name the one that moved.
    // Only shorter folders can imply one, so no two pairs leave each other out; of two pairs of
    // one folder the first stays.
    PrefixPairs needed;
    for (size_t i = 0; i < pairs.size(); ++i) {
        PrefixPairs others;
        bool repeated = false;
        for (size_t j = 0; j < pairs.size(); ++j) {
            if (AnsiCompareText(pairs[i].from, pairs[j].from) != 0) {
                others.push_back(pairs[j]);
            } else if (j < i) {
                repeated = true;
            }
        }
        if (repeated) {
            continue;
        }
        if (AnsiCompareText(RewritePrefixes(pairs[i].from, others, AnsiCodePage()), pairs[i].to) !=
            0) {
            needed.push_back(pairs[i]);
        }
    }
    return needed;
}

} // namespace bk
