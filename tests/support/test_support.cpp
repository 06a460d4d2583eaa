// Test helpers shared by every unit test program.
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bk::test {

namespace fs = std::filesystem;

// Built from BK_SOURCE_DIR, which the build must define as a string literal; without it this file
// does not compile.
fs::path SourcePath() {
    return fs::path(BK_SOURCE_DIR);
}

fs::path TestDataPath() {
    return SourcePath() / "tests" / "data";
}

// Only each '/' becomes '\\'; nothing else is changed. For example, "C:/Temp/a" gives
// "C:\\Temp\\a", and a path that already uses backslashes comes back unchanged.
std::string ToSystemPath(const fs::path& hostPath) {
    std::string text = hostPath.string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

// Takes the string by value, so the swap of every '\\' for '/' works on its own copy.
fs::path ToHostPath(std::string systemPath) {
    for (char& c : systemPath) {
        if (c == '\\') {
            c = '/';
        }
    }
    return fs::path(systemPath);
}

ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    // The clock stamp, reduced modulo 1000000007, plus the shared counter make the name. The loop
    // retries while create_directories returns false, which means the folder already existed. The
    // counter then moves on, so the next try gets a new name.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("bk-test-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++));
        if (fs::create_directories(path_)) {
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // Every call here uses the error_code overloads, so the destructor never throws. A failed
    // removal only leaves the folder behind.
    std::error_code ec;
    // Read-only files would stop the removal on Windows: make everything writable first.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

// The relative part is appended as given, so it should already use backslashes. For example,
// "a\\b.txt" gives "<folder>\\a\\b.txt".
std::string ScratchFolder::SystemPath(const std::string& relative) const {
    std::string result = ToSystemPath(path_);
    if (!relative.empty()) {
        result += '\\';
        result += relative;
    }
    return result;
}

void WriteFile(const fs::path& hostPath, const std::string& bytes) {
    // Creates missing parent folders. trunc replaces any earlier content, and binary keeps "\r\n"
    // as written.
    fs::create_directories(hostPath.parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + hostPath.string());
    }
}

std::string ReadFile(const fs::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + hostPath.string());
    }
    std::ostringstream content;
    // Copies the whole stream in binary, so line endings and any BOM come back byte for byte.
    content << in.rdbuf();
    return content.str();
}

} // namespace bk::test
