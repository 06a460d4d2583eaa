// The two button pictures, drawn here as 16 x 16 pixel maps in the 16-colour palette.
#pragma once

#include "platform/win32/win32_support.h"

namespace bk::ui {

// Three cascaded windows: the backup button.
win32::Icon CreateBackupGlyph();
// A pail pouring into a vessel: the restore button.
win32::Icon CreateRestoreGlyph();

} // namespace bk::ui
