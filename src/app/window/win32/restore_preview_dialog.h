// The restore preview: a modal dialog of Windows' own dialog class, made from a template in
// memory, showing what a restore would change with 还原 (IDOK, Enter) and 取消 (IDCANCEL, Esc,
// the close box).
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace bk::ui {

// Control identifiers of the dialog, stable so that tests and tools can find each control.
enum PreviewControlId : int {
    kIdPreviewHeading = 201,
    kIdPreviewText = 202,
    kIdPreviewGrip = 203,
};

// Shows the preview (UTF-8, "\n" between lines) over owner at the screen's DPI; true when the
// user chose 还原. A dialog that cannot be made counts as 取消: nothing is restored unseen.
bool ShowRestorePreview(HWND owner, int dpi, const std::string& preview);

} // namespace bk::ui
