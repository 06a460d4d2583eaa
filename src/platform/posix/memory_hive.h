// The in-memory registry of the POSIX build: one process-wide tree of keys per predefined root.
#pragma once

#include "platform/registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bk::posix {

struct HiveKey {
    std::string name;
    // Values keep the order in which they were first written, as the Windows registry does; their
    // data is held as the registry holds it (TRegEncoding::Unicode), strings in UTF-16LE.
    std::vector<std::pair<std::string, RegValue>> values;
    // Subkeys enumerate in the order of their upper-cased names, as on Windows.
    std::map<std::string, std::shared_ptr<HiveKey>> subkeys;
    // Set on deletion: a key still held open sees no values and refuses new ones.
    bool deleted = false;
    // Set by tests: the key stands for one whose rights refuse reading; it cannot be opened.
    bool readDenied = false;

    RegValue* FindValue(const std::string& valueName);
};

// Key and value names are matched ignoring the case of ASCII letters, as the registry does.
std::string FoldName(const std::string& name);

class MemoryHive {
public:
    static MemoryHive& Instance();

    // Every call below must be made holding this lock.
    std::mutex& Lock() { return mutex_; }

    std::shared_ptr<HiveKey> Root(RegistryRoot root);
    // The key at path below base (components split at backslashes, one trailing backslash
    // allowed), created on the way when create is set; null when it is not there or the path
    // is malformed.
    std::shared_ptr<HiveKey> Find(const std::shared_ptr<HiveKey>& base, const std::string& path,
                                  bool create);
    // Removes the key at path below base with everything in it; false when there is none.
    bool Remove(const std::shared_ptr<HiveKey>& base, const std::string& path);

private:
    std::mutex mutex_;
    std::map<RegistryRoot, std::shared_ptr<HiveKey>> roots_;
};

} // namespace bk::posix
