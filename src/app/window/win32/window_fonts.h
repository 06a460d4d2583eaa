// The face the window's Chinese texts name for their dialogs, and what English uses instead.
#pragma once

#include <string>

namespace bk::ui {

// The face of the window's hint, its list and the restore preview: 宋体 (SimSun) for the
// Chinese texts, as the window has always had; for English the system's message font (the
// face message boxes use), which has the Latin letters the English texts are drawn for.
std::wstring DialogFontFace();

} // namespace bk::ui
