// The instance lock on Windows: 8.3 spellings of a folder, and the namespace the lock is made in.
#include "platform/instance_lock.h"
#include "platform/win32/win32_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

TEST(FolderLockWin32, AShortNameGivesTheLongNamesLock) {
    test::ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "A Long Folder Name");
    const std::string folder = scratch.SystemPath("A Long Folder Name");
    wchar_t shortPath[MAX_PATH + 1];
    const DWORD length =
        GetShortPathNameW(win32::ToWide(folder, CP_ACP).c_str(), shortPath, MAX_PATH + 1);
    ASSERT_GT(length, 0u);
    ASSERT_LE(length, static_cast<DWORD>(MAX_PATH));
    const std::string spelling = win32::FromWide(std::wstring(shortPath, length), CP_ACP);
    // Wine makes 8.3 names too ("ALONGF~1"); a volume without them gives the long path back.
    ASSERT_NE(spelling, folder) << "no 8.3 name here";
    EXPECT_EQ(NormalizedFolderPath(spelling), NormalizedFolderPath(folder)) << spelling;
    EXPECT_EQ(NormalizedFolderPath(spelling + "\\Backup"),
              NormalizedFolderPath(folder + "\\backup"));
    InstanceLock held;
    ASSERT_TRUE(held.TryAcquire(FolderLockName(folder)));
    InstanceLock other;
    EXPECT_FALSE(other.TryAcquire(FolderLockName(spelling)));
}

TEST(FolderLockWin32, ADriveRootKeepsItsBackslash) {
    EXPECT_EQ(NormalizedFolderPath("c:\\"), "C:\\");
    EXPECT_EQ(NormalizedFolderPath("c:\\.\\"), "C:\\");
    EXPECT_EQ(FolderLockName("c:\\\\"), FolderLockName("C:\\"));
}

TEST(FolderLockWin32, TheLockIsGlobalWhereTheSystemAllowsIt) {
    const std::string name = "instance lock test " + std::to_string(GetCurrentProcessId());
    InstanceLock held;
    ASSERT_TRUE(held.TryAcquire(name));
    const std::wstring object = win32::ToWide("Bokarin " + name, CP_ACP);
    const win32::KernelHandle global(
        OpenSemaphoreW(SYNCHRONIZE, FALSE, (L"Global\\" + object).c_str()));
    if (!global) {
        // Only a process refused the global namespace may fall back to its session's.
        const win32::KernelHandle probe(
            CreateSemaphoreW(nullptr, 1, 1, (L"Global\\" + object + L" probe").c_str()));
        EXPECT_FALSE(probe);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        const win32::KernelHandle local(
            OpenSemaphoreW(SYNCHRONIZE, FALSE, (L"Local\\" + object).c_str()));
        EXPECT_TRUE(local);
    }
    // Its one unit is taken while the lock is held, and back once it is let go.
    const win32::KernelHandle opened(OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE,
                                                    (L"Global\\" + object).c_str()));
    if (global) {
        EXPECT_TRUE(opened);
        EXPECT_EQ(WaitForSingleObject(opened.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    held.Release();
    if (opened) {
        EXPECT_EQ(WaitForSingleObject(opened.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
        ReleaseSemaphore(opened.Get(), 1, nullptr);
    }
}

} // namespace
} // namespace bk
