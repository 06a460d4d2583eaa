// Settling backup sets that a kill left part way through their commit.
#include "app/commands/set_settling.h"

#include "app/backup/backup_folder.h"
#include "app/commands/texts.h"
#include "platform/code_page.h"

#include <exception>

namespace bk {

bool SettleInstallationSet(CommandRun& run, const TDelphiItem& item) {
    if (!IsVersionFolderName(item.Version())) {
        return true; // no set to read; the command itself says why
    }
    const BackupSet set = run.folder.Installation(item.Version());
    try {
        run.system.store.SettleCommit(set);
    } catch (const std::exception& error) {
        run.steps.SetInstallation(item.DelphiName());
        run.steps.Record(set.Folder(), false, Format(texts::kLogFailed, AnsiToUtf8(error.what())));
        run.report.AddFailure(
            Format(texts::kNotSettled, ShownPath(item.DelphiName()), AnsiToUtf8(error.what())));
        return false;
    }
    return true;
}

bool SettleSelectedSets(CommandRun& run, const Selection& selection) {
    bool settled = true;
    const int count = selection.Count();
    for (int i = 0; i < count; ++i) {
        if (const TDelphiItem* item = selection.Selected(i)) {
            settled = SettleInstallationSet(run, *item) && settled;
        }
    }
    return settled;
}

} // namespace bk
