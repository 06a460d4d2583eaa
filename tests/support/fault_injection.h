// The tests' side of the file layer's fault seam: make chosen file operations fail on purpose.
// Any call below installs the counting hooks (platform/fault_seam.h) until Unwatch.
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
// "access denied" for the others. Counting is per process; calls from several threads are
// counted one at a time, in the order they come.
#pragma once

#include "platform/fault_seam.h"

#include <cstdint>

namespace bk::fault {

// The nth call of op from now on (1 = the next one) fails; later calls succeed again.
void FailNth(Op op, int nth);
// The nth call of op from now on and every later one fail.
void FailFrom(Op op, int nth);
// A full disk: writes take `bytes` more bytes in all; the write that crosses the limit takes
// what still fits and reports a short count, later writes fail.
void LimitWrittenBytes(int64_t bytes);
// A kill: the next n calls of any op are made, every later one fails, as if the process had
// died after the nth. Reads fail too: a dead process reads nothing either.
void CutAfter(int n);
// Calls of every op seen since the last Reset.
int AllCalls();
// Disarms every fault and sets every count back to 0.
void Reset();
// Calls of op seen since the last Reset, failed ones included.
int Calls(Op op);

// Stops watching the file layer: no call is counted or failed until the next call above.
void Unwatch();

// Watches the file layer while it lives and disarms every fault when it goes, so a failing test
// leaves none behind. While it lives the engine works on the calling thread alone
// (fault::Watched), so calls come in the order the test counts them.
class ScopedFaults {
public:
    ScopedFaults() { fault::Reset(); }
    ~ScopedFaults() {
        fault::Reset();
        fault::Unwatch();
    }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
    void Reset() { fault::Reset(); }
};

} // namespace bk::fault
