#!/usr/bin/env bash
# Makes the package fixtures of this folder: two tiny Windows DLLs, package32.bpl (PE32, i686)
# and package64.bpl (PE32+, x86-64), that import as a Delphi design package does. The build and
# the tests never run this; it is kept to show how the committed files were made.
#
#   tests/data/pe/make-fixtures.sh
#
# Needs gcc-mingw-w64-i686-posix, gcc-mingw-w64-x86-64-posix and their binutils (Debian).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One exported function per imported package: its import library comes from a .def file.
def() { # def FILE DLL SYMBOL
    printf 'LIBRARY %s\nEXPORTS\n%s\n' "$2" "$3" >"$1"
}
def rtl.def rtl290.bpl RtlEntry
def vcl.def vcl290.bpl VclEntry
def synedit.def SynEdit_R.bpl SynEditEntry
def delayed.def DelayLoaded290.bpl DelayEntry

cat >package.c <<'SOURCE'
#include <windows.h>
__declspec(dllimport) int RtlEntry(void);
__declspec(dllimport) int VclEntry(void);
__declspec(dllimport) int SynEditEntry(void);
__declspec(dllimport) int DelayEntry(void);
BOOL WINAPI DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance; (void)reason; (void)reserved;
    return TRUE;
}
__declspec(dllexport) int PackageEntry(void) {
    return RtlEntry() + VclEntry() + SynEditEntry() + (int)GetTickCount();
}
__declspec(dllexport) int LaterEntry(void) { return DelayEntry(); }
/* The helper a delay-load import library calls on the first call. The fixtures are never run,
   so it only has to be there for the link: this one loads nothing. */
FARPROC WINAPI __delayLoadHelper2(const void *descriptor, FARPROC *slot) {
    (void)descriptor;
    return *slot;
}
SOURCE

build() { # build ARCH ENTRY OUTPUT
    local arch=$1 entry=$2 out=$3
    for lib in rtl vcl synedit; do
        "$arch-w64-mingw32-dlltool" -d "$lib.def" -l "lib$lib-$arch.a"
    done
    # A delay-load import library: its name string and descriptor go into the DLL, but not
    # into the import directory (GNU ld leaves the delay-import directory entry empty too).
    "$arch-w64-mingw32-dlltool" -d delayed.def -y "libdelayed-$arch.a"
    # No C run-time or other library code: only the imports above and kernel32.dll; -s strips
    # the symbols, and no time stamp makes the files the same on every run.
    "$arch-w64-mingw32-gcc" -Os -shared -nostdlib -s "-Wl,-e,$entry" -Wl,--no-insert-timestamp \
        -o "$out" package.c \
        "librtl-$arch.a" "libvcl-$arch.a" "libsynedit-$arch.a" "libdelayed-$arch.a" \
        -lkernel32
}
build i686 _DllEntry@12 "$here/package32.bpl"
build x86_64 DllEntry "$here/package64.bpl"
