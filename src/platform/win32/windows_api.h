// The one header that includes <windows.h>, with the fixed settings every Win32 file shares.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif

#include <windows.h>

// Old Windows 3.x aliases (AnsiToOem for CharToOemA, ...) that clash with the platform layer's
// own portable names. Nothing here uses the aliases.
#undef AnsiToOem
#undef OemToAnsi
#undef AnsiToOemBuff
#undef OemToAnsiBuff
