// Before a command reads backup sets: each one a kill left part way through its commit is
// finished or undone first, so the command finds the whole old backup or the whole new one.
#pragma once

#include "app/commands/command_run.h"

namespace bk {

// Settles the set of each installation the selection holds now (BackupStore::SettleCommit).
// False when one cannot be settled: the report then names it and the command must read no set.
bool SettleSelectedSets(CommandRun& run, const Selection& selection);
// The same for one installation.
bool SettleInstallationSet(CommandRun& run, const TDelphiItem& item);

} // namespace bk
