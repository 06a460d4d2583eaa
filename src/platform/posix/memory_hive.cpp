// The in-memory registry tree: finding, creating and removing keys by path.
#include "platform/posix/memory_hive.h"

#include "platform/text.h"

namespace bk::posix {

namespace {

bool SplitKeyPath(const std::string& path, std::vector<std::string>& parts) {
    parts.clear();
    std::string rest = path;
    if (!rest.empty() && rest.back() == '\\') {
        rest.pop_back();
    }
    if (rest.empty()) {
        return true;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = rest.find('\\', start);
        std::string part = rest.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty()) {
            return false;
        }
        parts.push_back(std::move(part));
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

// Holders of shared pointers keep the key alive, so the flag and the emptied values tell them it
// is gone; children are flagged before the map is cleared.
void MarkDeleted(HiveKey& key) {
    key.deleted = true;
    key.values.clear();
    for (auto& [folded, child] : key.subkeys) {
        MarkDeleted(*child);
    }
    key.subkeys.clear();
}

} // namespace

std::string FoldName(const std::string& name) {
    return UpperAscii(name);
}

// A linear search comparing folded names; the first match is returned.
RegValue* HiveKey::FindValue(const std::string& valueName) {
    const std::string folded = FoldName(valueName);
    for (auto& [name, value] : values) {
        if (FoldName(name) == folded) {
            return &value;
        }
    }
    return nullptr;
}

MemoryHive& MemoryHive::Instance() {
    static MemoryHive hive;
    return hive;
}

// Each root is made on first use and then lives as long as the hive.
std::shared_ptr<HiveKey> MemoryHive::Root(RegistryRoot root) {
    auto& slot = roots_[root];
    if (!slot) {
        slot = std::make_shared<HiveKey>();
        slot->name = RootKeyName(root);
    }
    return slot;
}

std::shared_ptr<HiveKey> MemoryHive::Find(const std::shared_ptr<HiveKey>& base,
                                          const std::string& path, bool create) {
    std::vector<std::string> parts;
    if (!base || base->deleted || !SplitKeyPath(path, parts)) {
        return nullptr;
    }
    std::shared_ptr<HiveKey> key = base;
    for (const std::string& part : parts) {
        // operator[] inserts an empty slot for a missing part; when nothing is to be created, that
        // slot is erased again so no null child stays in the map.
        auto& slot = key->subkeys[FoldName(part)];
        if (!slot) {
            if (!create) {
                key->subkeys.erase(FoldName(part));
                return nullptr;
            }
            slot = std::make_shared<HiveKey>();
            slot->name = part;
        }
        key = slot;
    }
    return key;
}

bool MemoryHive::Remove(const std::shared_ptr<HiveKey>& base, const std::string& path) {
    std::vector<std::string> parts;
    if (!base || !SplitKeyPath(path, parts) || parts.empty()) {
        return false;
    }
    const std::string leaf = parts.back();
    parts.pop_back();
    std::shared_ptr<HiveKey> parent = base;
    for (const std::string& part : parts) {
        const auto it = parent->subkeys.find(FoldName(part));
        if (it == parent->subkeys.end()) {
            return false;
        }
        parent = it->second;
    }
    const auto it = parent->subkeys.find(FoldName(leaf));
    if (it == parent->subkeys.end()) {
        return false;
    }
    // Flagged before it leaves the map, so handles to it or to keys below it see it as deleted; an
    // empty path gives no leaf, so base itself is never removed.
    MarkDeleted(*it->second);
    parent->subkeys.erase(it);
    return true;
}

} // namespace bk::posix
