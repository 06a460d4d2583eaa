# Cross toolchain for the Windows build: MinGW-w64, posix thread model, static runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BK_MINGW_TRIPLE x86_64-w64-mingw32)

# The -posix flavour: Debian's default -win32 GCC 12 has no std::mutex or std::thread.
set(CMAKE_C_COMPILER ${BK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of the build tree's own (never ~/.wine).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
