// Stands in for another program that holds a file open: opens it sharing nothing, says
// "locked", and keeps it until its process is ended (or the given seconds have passed).
//
//   file_locker PATH [seconds]
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::puts("usage: file_locker PATH [seconds]");
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("FAIL: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>((argc > 2 ? std::atoi(argv[2]) : 300) * 1000));
    CloseHandle(file);
    return 0;
}
