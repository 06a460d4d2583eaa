// The read-back check of an import: what the REGEDIT4 text leaves in each key, against the
// registry.
#include "registry/reg_file_check.h"

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/reg_file_text.h"
#include "platform/registry.h"
#include "platform/text_case.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace bk {

namespace {

struct TExpectedValue {
    std::string name;
    std::string folded;
    std::optional<RegValue> value; // nothing: the text deletes it
};

struct TExpectedKey {
    RegistryRoot root;
    std::string path;   // as the text first spells it
    std::string folded; // root and path, for matching
    bool present = true;
    // Deleted (itself or a key above it) before the text wrote it: holds nothing but the text's
    // values and subkeys.
    bool exact = false;
    std::vector<TExpectedValue> values;
};

std::string WithoutTrailingBackslashes(std::string path) {
    while (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

// A folded key is the root's number in 8 hexadecimal digits, a backslash and the path.
constexpr size_t kRootWidth = 8;

// Names of the UTF-16 form are UTF-8, which the ANSI code page's upper-casing must not touch;
// they fold in their ASCII letters.
std::string Fold(const std::string& name, TRegEncoding encoding) {
    return encoding == TRegEncoding::Unicode ? UpperAscii(name) : AnsiUpperCase(name);
}

std::string FoldedKey(RegistryRoot root, const std::string& path, TRegEncoding encoding) {
    char rootText[16];
    std::snprintf(rootText, sizeof rootText, "%08X", static_cast<unsigned>(root));
    return std::string(rootText) + "\\" + Fold(path, encoding);
}

bool IsAtOrBelow(const std::string& key, const std::string& top) {
    return key == top || (key.size() > top.size() && key.compare(0, top.size(), top) == 0 &&
                          key[top.size()] == '\\');
}

// The text's blocks applied in order, to what each key must hold afterwards.
class TExpectation {
public:
    explicit TExpectation(TRegEncoding encoding) : encoding_(encoding) {}

    std::vector<TExpectedKey> keys;

    void Apply(const RegFileKey& block) {
        const std::string path = WithoutTrailingBackslashes(block.path);
        const std::string folded = FoldedKey(block.root, path, encoding_);
        if (block.remove) {
            for (TExpectedKey& key : keys) {
                if (IsAtOrBelow(key.folded, folded)) {
                    key.present = false;
                    key.exact = true;
                    key.values.clear();
                }
            }
            TExpectedKey& deleted = Track(block.root, path, folded);
            deleted.present = false;
            deleted.exact = true;
            deleted_.push_back(folded);
            return;
        }
        TExpectedKey& key = Track(block.root, path, folded);
        key.present = true;
        // Writing a key makes the keys above it again, empty, where the text deleted them.
        for (size_t slash = folded.rfind('\\'); slash != std::string::npos && slash > kRootWidth;
             slash = folded.rfind('\\', slash - 1)) {
            const auto above = index_.find(folded.substr(0, slash));
            if (above != index_.end()) {
                keys[above->second].present = true;
            }
        }
        for (const RegFileValue& line : block.values) {
            const std::string foldedName = Fold(line.name, encoding_);
            std::optional<RegValue> value;
            if (!line.remove) {
                value = line.value;
            }
            const auto same = std::find_if(key.values.begin(), key.values.end(),
                                           [&](const auto& v) { return v.folded == foldedName; });
            if (same != key.values.end()) {
                same->value = std::move(value);
            } else {
                key.values.push_back({line.name, foldedName, std::move(value)});
            }
        }
    }

    // Every key the registry holds when the text has been applied as far as the text tells:
    // the keys it leaves there and all the keys above them.
    std::set<std::string> PresentKeys() const {
        std::set<std::string> present;
        for (const TExpectedKey& key : keys) {
            if (!key.present) {
                continue;
            }
            for (size_t end = key.folded.size(); end != std::string::npos && end > kRootWidth;
                 end = key.folded.rfind('\\', end - 1)) {
                present.insert(key.folded.substr(0, end));
            }
        }
        return present;
    }

private:
    TExpectedKey& Track(RegistryRoot root, const std::string& path, const std::string& folded) {
        const auto found = index_.find(folded);
        if (found != index_.end()) {
            return keys[found->second];
        }
        TExpectedKey key{root, path, folded, true, false, {}};
        key.exact = std::any_of(deleted_.begin(), deleted_.end(),
                                [&](const std::string& top) { return IsAtOrBelow(folded, top); });
        index_[folded] = keys.size();
        keys.push_back(std::move(key));
        return keys.back();
    }

    TRegEncoding encoding_;
    std::map<std::string, size_t> index_;
    std::vector<std::string> deleted_;
};

// Mismatches are reported in system text whatever the file's encoding.
std::string SystemText(const std::string& text, TRegEncoding encoding) {
    return encoding == TRegEncoding::Unicode ? Utf8ToAnsi(text) : text;
}

std::string Shown(const std::string& valueName, TRegEncoding encoding) {
    return valueName.empty() ? "default value"
                             : "value \"" + SystemText(valueName, encoding) + "\"";
}

// The first difference between the key in the registry and what the text leaves in it; empty
// when there is none.
std::string Difference(TRegistry& registry, const TExpectedKey& key,
                       const std::set<std::string>& presentKeys) {
    const TRegEncoding encoding = registry.Encoding();
    registry.SetRootKey(key.root);
    const std::string path = "\\" + key.path;
    if (!key.present) {
        return registry.KeyExists(path) || registry.KeyUnreadable(path) ? "key still there"
                                                                        : std::string();
    }
    if (!registry.OpenKey(path, false)) {
        return registry.KeyUnreadable(path) ? "key cannot be read" : "key missing";
    }
    for (const TExpectedValue& expected : key.values) {
        RegValue actual;
        const bool found = registry.ReadRawValue(expected.name, actual);
        if (!expected.value) {
            if (found) {
                return Shown(expected.name, encoding) + " still there";
            }
            continue;
        }
        if (!found) {
            return Shown(expected.name, encoding) + " missing";
        }
        if (actual.type != expected.value->type) {
            return Shown(expected.name, encoding) + " has type " + std::to_string(actual.type) +
                   ", the file gives " + std::to_string(expected.value->type);
        }
        if (actual.data != expected.value->data) {
            return Shown(expected.name, encoding) + " differs";
        }
    }
    if (!key.exact) {
        return {};
    }
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        const std::string folded = Fold(name, encoding);
        if (std::none_of(key.values.begin(), key.values.end(), [&](const TExpectedValue& v) {
                return v.folded == folded && v.value.has_value();
            })) {
            return Shown(name, encoding) + " not in the file";
        }
    }
    registry.GetKeyNames(names);
    for (const std::string& name : names) {
        if (presentKeys.count(key.folded + "\\" + Fold(name, encoding)) == 0) {
            return "subkey \"" + SystemText(name, encoding) + "\" not in the file";
        }
    }
    return {};
}

} // namespace

std::optional<std::vector<TRegKeyMismatch>> RegTextMismatches(const std::string& text) {
    const auto file = ReadRegFile(text);
    if (!file) {
        return std::nullopt;
    }
    // The registry is read in the file's own encoding, so the UTF-16 form's names and texts are
    // compared exactly.
    TExpectation expectation(file->encoding);
    for (const RegFileKey& block : file->keys) {
        expectation.Apply(block);
    }
    const std::set<std::string> presentKeys = expectation.PresentKeys();
    std::vector<TRegKeyMismatch> mismatches;
    TRegistry registry(file->encoding);
    for (const TExpectedKey& key : expectation.keys) {
        std::string problem;
        try {
            problem = Difference(registry, key, presentKeys);
        } catch (const ERegistryException& e) {
            problem = std::string("cannot be read: ") + e.what();
        }
        if (!problem.empty()) {
            const std::string below = key.path.empty() ? "" : "\\" + key.path;
            mismatches.push_back(
                {RootKeyName(key.root) + SystemText(below, file->encoding), problem});
        }
    }
    return mismatches;
}

std::optional<std::vector<TRegKeyMismatch>> RegFileMismatches(const std::string& fileName) {
    std::string text;
    try {
        // Any sharing: a registry editor that was no longer waited for may still read it.
        TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
        char buffer[65536];
        for (;;) {
            const int32_t got = file.Read(buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    return RegTextMismatches(text);
}

} // namespace bk
