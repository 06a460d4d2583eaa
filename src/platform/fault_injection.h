// Test seam of the file layer: make chosen file operations fail on purpose.
//
// Tests of code that writes files (archives, temporary files, extracted files) use it to show
// that a failure at any point is reported and that no file is lost or left half-written:
//
//     bk::fault::ScopedFaults faults;              // disarms everything when it goes
//     RunTheOperation();                           // once, to count the calls
//     const int writes = bk::fault::Calls(bk::fault::Op::Write);
//     for (int n = 1; n <= writes; ++n) {
//         faults.Reset();
//         bk::fault::FailNth(bk::fault::Op::Write, n);
//         EXPECT_THROW(RunTheOperation(), ...);   // and the old archive is still intact
//     }
//
// A failed call does nothing and fails the way the system would: FileCreate / FileOpen return
// kInvalidFileHandle, FileRead and FileWrite return -1 (or the short count of LimitWrittenBytes),
// the boolean calls return false; LastOSError() then gives "disk full" for writes and commits and
// "access denied" for the others. Counting is per process and not meant for threads.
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

// The nth call of op from now on (1 = the next one) fails; later calls succeed again.
void FailNth(Op op, int nth);
// The nth call of op from now on and every later one fail.
void FailFrom(Op op, int nth);
// A full disk: writes take `bytes` more bytes in all; the write that crosses the limit takes
// what still fits and reports a short count, later writes fail.
void LimitWrittenBytes(int64_t bytes);
// Disarms every fault and sets every count back to 0.
void Reset();
// Calls of op seen since the last Reset, failed ones included.
int Calls(Op op);

// Disarms every fault when it goes out of scope, so a failing test leaves none behind.
class ScopedFaults {
public:
    ScopedFaults() { fault::Reset(); }
    ~ScopedFaults() { fault::Reset(); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
    void Reset() { fault::Reset(); }
};

// For the backends: counts a call of op; true when it must fail (the system's error code for
// the failure is then already set).
bool Hit(Op op);
// For the backends' FileWrite: counts the call; returns how many of count bytes may be written
// (count when no fault is armed), with the error code set when that is less than count.
int32_t WriteAllowance(int32_t count);

namespace detail {
// Sets the calling thread's system error code: disk full, or access denied. Each backend.
void SetInjectedError(bool diskFull);
} // namespace detail

} // namespace bk::fault
