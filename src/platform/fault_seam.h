// Where the file layer lets a test make calls fail. The shipped program installs nothing, so each
// call costs one test of a pointer; the counters and armed failures live in the tests' support
// library (tests/support/fault_injection.h), which installs them.
#pragma once

#include <cstdint>

namespace bk::fault {

enum class Op {
    Create,       // FileCreate, and FileOpen / TFileStream with fmCreate
    Open,         // FileOpen of an existing file
    Read,         // FileRead
    Write,        // FileWrite
    Commit,       // FileCommit
    SetSize,      // FileSetSize
    Rename,       // RenameFile, RenameReplacing
    Remove,       // RemoveFile
    CreateFolder, // CreateDir
};

// What a test installs: hit counts a call of op and says whether it must fail (with the
// system's error code already set); writeAllowance counts a write and says how many of count
// bytes may be written.
struct Hooks {
    bool (*hit)(Op op);
    int32_t (*writeAllowance)(int32_t count);
};

// Installs hooks for every later call, from any thread; null removes them.
void InstallHooks(const Hooks* hooks);

namespace detail {
const Hooks* InstalledHooks();
} // namespace detail

// True while a test watches the file layer. The engine then keeps its work on the calling
// thread: a test arms "the nth call" in the order one thread makes them, and calls of worker
// threads would interleave with those in no fixed order.
inline bool Watched() {
    return detail::InstalledHooks() != nullptr;
}

namespace detail {
// Sets the calling thread's system error code: disk full, or access denied. Each backend.
void SetInjectedError(bool diskFull);
} // namespace detail

// For the backends: true when the call of op must fail (the error code is then set).
inline bool Hit(Op op) {
    const Hooks* hooks = detail::InstalledHooks();
    return hooks != nullptr && hooks->hit(op);
}
// For the backends' FileWrite: how many of count bytes may be written (count without hooks).
inline int32_t WriteAllowance(int32_t count) {
    const Hooks* hooks = detail::InstalledHooks();
    return hooks != nullptr ? hooks->writeAllowance(count) : count;
}

} // namespace bk::fault
