// The owner of Win32 handles: each handle closed exactly once, ownership moved, last error kept.
#include "platform/win32/win32_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace bk::win32 {
namespace {

// Handles are small numbers, 0 meaning none; every close is recorded, and like a real close
// it disturbs the thread's last error.
struct RecordedTraits {
    using Handle = int;
    static inline std::vector<int> closed;
    static Handle Invalid() { return 0; }
    static bool IsValid(Handle handle) { return handle != 0; }
    static void Close(Handle handle) {
        closed.push_back(handle);
        SetLastError(ERROR_INVALID_HANDLE);
    }
};
using Recorded = ScopedHandle<RecordedTraits>;

class ScopedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { RecordedTraits::closed.clear(); }
    const std::vector<int>& Closed() const { return RecordedTraits::closed; }
};

TEST_F(ScopedHandleTest, ClosesOnceWhenTheOwnerGoes) {
    {
        Recorded none;
        EXPECT_FALSE(none);
        Recorded owner(7);
        EXPECT_TRUE(owner);
        EXPECT_EQ(owner.Get(), 7);
    }
    EXPECT_EQ(Closed(), std::vector<int>{7});
}

TEST_F(ScopedHandleTest, MovesHandOwnershipOver) {
    {
        Recorded first(1);
        Recorded second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), 1);

        Recorded third(3);
        third = std::move(second); // 3 is closed, 1 goes on
        EXPECT_EQ(Closed(), std::vector<int>{3});
        EXPECT_EQ(third.Get(), 1);
    }
    EXPECT_EQ(Closed(), (std::vector<int>{3, 1}));
}

TEST_F(ScopedHandleTest, ResetReleaseAndReceive) {
    Recorded owner(4);
    owner.Reset(4); // the same handle again: nothing to close
    EXPECT_TRUE(Closed().empty());
    owner.Reset(5);
    EXPECT_EQ(Closed(), std::vector<int>{4});

    EXPECT_EQ(owner.Release(), 5);
    EXPECT_FALSE(owner);

    owner.Reset(6);
    *owner.Receive() = 8; // as a system call fills in its out parameter
    EXPECT_EQ(Closed(), (std::vector<int>{4, 6}));
    EXPECT_EQ(owner.Get(), 8);
    owner.Reset();
    EXPECT_EQ(Closed(), (std::vector<int>{4, 6, 8}));
}

TEST_F(ScopedHandleTest, ClosingKeepsTheLastError) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    { Recorded owner(9); }
    ASSERT_EQ(Closed(), std::vector<int>{9});
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The real traits close the real handle: a file opened without sharing opens again only once
// its owner is gone.
TEST(ScopedHandle, KernelHandleClosesTheFile) {
    test::ScratchFolder folder;
    const std::string path = folder.SystemPath("locked.bin");
    const auto open = [&path] {
        return KernelHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    {
        const KernelHandle first = open();
        ASSERT_TRUE(first);
        EXPECT_FALSE(open());
    }
    EXPECT_TRUE(open());
}

// A failed CreateFile gives INVALID_HANDLE_VALUE, a failed FindFirstFile too: neither is owned.
TEST(ScopedHandle, FailedOpensAreNotOwned) {
    test::ScratchFolder folder;
    const std::string missing = folder.SystemPath("missing\\file.bin");
    EXPECT_FALSE(KernelHandle(CreateFileA(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)));
    WIN32_FIND_DATAA data{};
    EXPECT_FALSE(FindHandle(FindFirstFileA(missing.c_str(), &data)));
}

} // namespace
} // namespace bk::win32
