// Testing an archive without extracting it: every entry decoded and its size and CRC-32 checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bk {

// The cause given for an entry a repaired directory lists but whose local header the repair
// did not find (TUnZipper::LostEntries): its data is lost.
extern const char kLostEntryCause[];

// An entry that did not come out whole: its name (as FullName) and why.
struct ArchiveTestFailure {
    std::string entry;
    std::string cause;
};

struct ArchiveTestResult {
    // The file entries the directory lists (folders left out), and those that decoded whole.
    int32_t files = 0;
    int32_t passed = 0;
    // In archive order, then the entries a repaired directory lists but could not find.
    std::vector<ArchiveTestFailure> failures;
    // The directory had to be rebuilt from the local headers: the archive is not as written.
    bool repaired = false;
    // Why the archive as a whole could not be tested (not an archive, unreadable, no scratch
    // file, canceled); empty when it could. The failures found before it are kept, the lost
    // entries are then not added.
    std::string error;

    bool Intact() const {
        return error.empty() && failures.empty() && !repaired && passed == files;
    }
};

struct ArchiveTestOptions {
    // Pump the window's messages between blocks (a test run from the window).
    bool processMessages = false;
    std::function<void(int32_t percent)> onProgress;
};

// Tests the archive at path (in the system's form). A file without an end record is taken as
// no archive. Each entry is decoded into a scratch file in the temporary folder, else beside
// the archive, which is removed after each entry; an entry that cannot be decoded is reported
// and the test goes on with the next. The engine's messages never reach a message box: they
// open the cause of the next CRC failure.
ArchiveTestResult TestArchive(const std::string& path, const ArchiveTestOptions& options = {});

} // namespace bk
