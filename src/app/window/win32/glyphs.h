// The button pictures and their size for the screen's DPI, as icons with a transparency mask.
#pragma once

#include "platform/win32/win32_support.h"

namespace bk::ui {

// Three cascaded windows: the backup button; size x size pixels.
win32::Icon CreateBackupGlyph(int size);
// A pail pouring into a vessel: the restore button.
win32::Icon CreateRestoreGlyph(int size);

} // namespace bk::ui
