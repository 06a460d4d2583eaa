// Test helpers: where the test data lives, scratch folders, whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>

namespace bk::test {

// The checkout's top folder (where tests/ lives), as a host path: fixtures kept beside tests.
std::filesystem::path SourcePath();

// tests/data of the checkout, as a host path: test data shared by several test programs.
std::filesystem::path TestDataPath();

// A host path in the form the system uses inside: backslashes, and on Windows the drive.
std::string ToSystemPath(const std::filesystem::path& hostPath);
// A path in the system's form as the test's own file functions take it ('/' works on Windows too).
std::filesystem::path ToHostPath(std::string systemPath);

// A fresh, empty folder for one test, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder (or a file below it) in the system's form, without a trailing backslash.
    std::string SystemPath(const std::string& relative = {}) const;

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& hostPath, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& hostPath);

} // namespace bk::test
