// A registry key below the current-user hive for one test: emptied before, removed after.
#pragma once

#include "platform/registry.h"

#include <string>

namespace bk::test {

class ScratchRegistryKey {
public:
    explicit ScratchRegistryKey(std::string path) : path_(std::move(path)) {
        TRegistry registry;
        registry.DeleteKey(path_);
        registry.OpenKey(path_, true);
    }
    ~ScratchRegistryKey() {
        TRegistry registry;
        registry.DeleteKey(path_);
    }
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace bk::test
