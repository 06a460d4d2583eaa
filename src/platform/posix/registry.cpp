// The registry class on the POSIX build's in-memory hive. The hive holds values as the Windows
// registry does, strings in UTF-16LE; the ANSI encoding converts them from and to the POSIX
// build's code page, UTF-8, and names are UTF-8 in both encodings.
#include "platform/registry.h"

#include "platform/posix/memory_hive.h"
#include "platform/utf16_text.h"

#include <algorithm>

namespace bk {

// Non-string values pass through. In UTF-8 a surrogate U+D800..U+DFFF takes the three bytes ED,
// A0..BF, then one more, so each such triple becomes one '?': a lone U+D800 (ED A0 80) reads as ?.
RegValue AnsiFormOf(const RegValue& unicode) {
    if (!IsStringType(unicode.type)) {
        return unicode;
    }
    // UTF-8 cannot carry a lone surrogate: it becomes '?', as a character outside the code page
    // does on Windows.
    std::string ansi;
    const std::string utf8 = Utf16LeToUtf8(unicode.data);
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead == 0xED && at + 2 < utf8.size() &&
            static_cast<unsigned char>(utf8[at + 1]) >= 0xA0) {
            ansi += '?';
            at += 3;
        } else {
            ansi += utf8[at++];
        }
    }
    return {unicode.type, ansi};
}

// Only string types are converted, from UTF-8 to UTF-16LE; other data is stored as given.
RegValue UnicodeFormOf(const RegValue& ansi) {
    if (!IsStringType(ansi.type)) {
        return ansi;
    }
    return {ansi.type, Utf8ToUtf16Le(ansi.data)};
}

using posix::HiveKey;
using posix::MemoryHive;

struct TRegistry::Impl {
    // A shared handle, so a key removed from the hive stays alive here with its deleted flag set.
    std::shared_ptr<HiveKey> current;

    // The key a path is taken below, and the path without its one leading backslash.
    std::pair<std::shared_ptr<HiveKey>, std::string> Resolve(RegistryRoot root,
                                                             const std::string& path) const {
        // A leading backslash starts from the root and is stripped. Any other path is taken below
        // the open key, or below the root when no key is open: with Software open, App resolves to
        // Software's child App, and \App to the root's.
        const bool leading = !path.empty() && path[0] == '\\';
        const bool relative = !leading && current != nullptr;
        return {relative ? current : MemoryHive::Instance().Root(root),
                leading ? path.substr(1) : path};
    }

    bool Query(const std::string& name, RegValue& value) const {
        std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
        // A key deleted while open reads as having no values.
        if (!current || current->deleted) {
            return false;
        }
        const RegValue* found = current->FindValue(name);
        if (found == nullptr) {
            return false;
        }
        value = *found;
        return true;
    }
};

TRegistry::TRegistry(TRegEncoding encoding)
    : impl_(std::make_unique<Impl>()), encoding_(encoding) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(RegistryRoot root) {
    // Closing first keeps relative paths from resolving under a key of the old root.
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    // Decided as Resolve decides it, to build the path text below.
    const bool relative = !(!path.empty() && path[0] == '\\') && impl_->current != nullptr;
    const auto [base, subPath] = impl_->Resolve(root_, path);
    std::shared_ptr<HiveKey> key = hive.Find(base, subPath, canCreate);
    // A read-denied key cannot be opened, even with canCreate; the key open before stays open.
    if (!key || key->readDenied) {
        return false;
    }
    // Relative opens extend the path: with Software open, opening App gives Software\App.
    currentPath_ = relative ? currentPath_ + "\\" + subPath : subPath;
    impl_->current = std::move(key);
    return true;
}

bool TRegistry::KeyExists(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    const std::shared_ptr<HiveKey> key = hive.Find(base, subPath, false);
    // A read-denied key counts as absent here and as present in KeyUnreadable.
    return key != nullptr && !key->readDenied;
}

bool TRegistry::KeyUnreadable(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    const std::shared_ptr<HiveKey> key = hive.Find(base, subPath, false);
    return key != nullptr && key->readDenied;
}

bool TRegistry::DenyReading(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    const std::shared_ptr<HiveKey> key = hive.Find(base, subPath, false);
    if (key == nullptr) {
        return false;
    }
    // From now on OpenKey refuses this key and KeyExists reports it absent.
    key->readDenied = true;
    return true;
}

void TRegistry::CloseKey() {
    impl_->current.reset();
    currentPath_.clear();
}

bool TRegistry::HasCurrentKey() const {
    return impl_->current != nullptr;
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    names.clear();
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (impl_->current) {
        // Names come in the order their values were first written; a deleted key has none.
        for (const auto& [name, value] : impl_->current->values) {
            names.push_back(name);
        }
    }
}

void TRegistry::GetKeyNames(std::vector<std::string>& names) {
    names.clear();
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (impl_->current) {
        // Keys come in the order of their folded names, but with the spelling they were made with.
        for (const auto& [folded, key] : impl_->current->subkeys) {
            names.push_back(key->name);
        }
    }
}

bool TRegistry::ReadRawValue(const std::string& name, RegValue& value) {
    RegValue exact;
    if (!impl_->Query(name, exact)) {
        return false;
    }
    // With the ANSI encoding, string data comes back as UTF-8 with surrogates as '?'; the hive's
    // copy is unchanged.
    value = encoding_ == TRegEncoding::Ansi ? AnsiFormOf(exact) : std::move(exact);
    return true;
}

void TRegistry::WriteRawValue(const std::string& name, const RegValue& given) {
    // Converted before the lock is taken; only strings change.
    const RegValue value = encoding_ == TRegEncoding::Ansi ? UnicodeFormOf(given) : given;
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (!impl_->current || impl_->current->deleted) {
        throw ERegistryException("Failed to set data for '" + name + "'");
    }
    // An existing value keeps its place and its name's first spelling; a new one goes at the end.
    if (RegValue* existing = impl_->current->FindValue(name)) {
        *existing = value;
    } else {
        impl_->current->values.emplace_back(name, value);
    }
}

bool TRegistry::DeleteValue(const std::string& name) {
    std::lock_guard<std::mutex> lock(MemoryHive::Instance().Lock());
    if (!impl_->current) {
        return false;
    }
    auto& values = impl_->current->values;
    const std::string folded = posix::FoldName(name);
    // Names match ignoring ASCII case; only the first match is erased.
    const auto it = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
        return posix::FoldName(entry.first) == folded;
    });
    if (it == values.end()) {
        return false;
    }
    values.erase(it);
    return true;
}

bool TRegistry::DeleteKey(const std::string& path) {
    MemoryHive& hive = MemoryHive::Instance();
    std::lock_guard<std::mutex> lock(hive.Lock());
    const auto [base, subPath] = impl_->Resolve(root_, path);
    // An empty path leaves nothing to remove, so this returns false and never deletes the open key
    // or a root.
    return hive.Remove(base, subPath);
}

} // namespace bk
