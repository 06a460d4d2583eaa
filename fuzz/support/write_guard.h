// Keeps a fuzzed operation from changing anything outside one folder, and says when it tried.
//
// While a guard is armed, every call that creates, changes or removes a file or folder (open
// for writing, mkdir, rename, unlink, chmod, utimensat and their relatives) is checked against
// the allowed folder before it reaches the system; a call aimed elsewhere is refused with
// "access denied" and remembered, so a wrong path in the engine harms nothing on the machine
// that runs the fuzzer and is still reported.
#pragma once

#include <string>
#include <vector>

namespace bk::fuzz {

class WriteGuard {
public:
    // allowedFolder is an absolute path without a trailing slash.
    explicit WriteGuard(const std::string& allowedFolder);
    ~WriteGuard();
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

    // The absolute paths refused since the guard was armed.
    const std::vector<std::string>& Refused() const;
};

// Aborts the process when the checks do not reach the system calls of this build (a call
// aimed outside an armed guard's folder must be refused and remembered).
void CheckWriteGuardInEffect();

} // namespace bk::fuzz
