// The two button pictures, drawn here as 16 x 16 pixel maps in the 16-colour palette.
#pragma once

#include "platform/win32/windows_api.h"

namespace bk::ui {

// Three cascaded windows: the backup button.
HICON CreateBackupGlyph();
// A pail pouring into a vessel: the restore button.
HICON CreateRestoreGlyph();

} // namespace bk::ui
