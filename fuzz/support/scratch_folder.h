// A folder of the fuzzing process's own, in memory where the machine has such a place (the
// engine commits what it writes to the disk), removed when the process ends normally.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bk::fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string name = std::string(base) + "/bk-fuzz-XXXXXX";
            if (mkdtemp(name.data()) != nullptr) {
                path_ = name;
                return;
            }
        }
        std::abort();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace bk::fuzz
