// Fuzzes the scope check and the reader of registry files on any file content. The check never
// fails; the first finding is the first of every finding; a file it passes, in either form, gives
// the project's own reader (the POSIX build's registry editor) no key outside the allowed one;
// and REGEDIT4 text that is valid UTF-8 gets the same findings, and the same keys and values from
// the reader, in the UTF-16 form ("Windows Registry Editor Version 5.00", UTF-16LE) as in the
// ANSI one (ANSI is UTF-8 here).
#include "platform/reg_file_text.h"
#include "platform/text.h"
#include "registry/reg_file_scope.h"
#include "utf8_oracle.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr bk::RegistryRoot kRoot = bk::HKEY_CURRENT_USER_KEY;
const char kKey[] = "Software\\Borland\\Delphi\\7.0\\Known Packages";

std::string Utf16Form(const std::vector<uint32_t>& points) {
    std::string out = "\xFF\xFE";
    const auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (const uint32_t point : points) {
        if (point >= 0x10000) {
            unit(0xD800 + ((point - 0x10000) >> 10));
            unit(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            unit(point);
        }
    }
    return out;
}

// The same keys, value names and types, and the same bytes for every type the two forms do not
// encode differently.
bool SameKeys(const std::vector<bk::RegFileKey>& a, const std::vector<bk::RegFileKey>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].root != b[i].root || a[i].path != b[i].path || a[i].remove != b[i].remove ||
            a[i].values.size() != b[i].values.size()) {
            return false;
        }
        for (size_t j = 0; j < a[i].values.size(); ++j) {
            const bk::RegFileValue& x = a[i].values[j];
            const bk::RegFileValue& y = b[i].values[j];
            if (x.name != y.name || x.remove != y.remove || x.value.type != y.value.type ||
                (!bk::IsStringType(x.value.type) && x.value.data != y.value.data)) {
                return false;
            }
        }
    }
    return true;
}

bool Same(const std::vector<bk::TRegForeignSection>& a,
          const std::vector<bk::TRegForeignSection>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].breach != b[i].breach || a[i].line != b[i].line ||
            a[i].deletion != b[i].deletion || a[i].key != b[i].key) {
            return false;
        }
    }
    return true;
}

// Whether path (below the root) is the allowed key or below it, part for part.
bool Allowed(const std::string& path) {
    const std::string key = kKey;
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') {
        trimmed.pop_back();
    }
    return bk::SameTextAscii(trimmed.substr(0, key.size()), key) &&
           (trimmed.size() == key.size() || trimmed[key.size()] == '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto every = bk::ForeignRegSections(bytes, kRoot, kKey);
    const auto first = bk::FirstForeignRegSection(bytes, kRoot, kKey);
    if (first.has_value() != !every.empty() || (first && !Same({*first}, {every.front()}))) {
        std::abort();
    }
    if (every.empty()) {
        if (const auto file = bk::ReadRegFile(bytes)) {
            for (const bk::RegFileKey& block : file->keys) {
                if (block.root != kRoot || !Allowed(block.path)) {
                    std::abort();
                }
            }
        }
    }
    std::vector<uint32_t> points;
    const bool byteOrderMark =
        bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0;
    if (!byteOrderMark && fuzz::DecodeUtf8(bytes, points)) {
        if (!Same(bk::ForeignRegSections(Utf16Form(points), kRoot, kKey), every)) {
            std::abort();
        }
        const auto ansi = bk::ReadRegFile(bytes);
        const std::string header = bk::kRegedit4Header;
        if (ansi && bytes.rfind(header, 0) == 0) {
            std::vector<uint32_t> unicodePoints;
            fuzz::DecodeUtf8(bk::kRegedit5Header + bytes.substr(header.size()), unicodePoints);
            const auto unicode = bk::ReadRegFile(Utf16Form(unicodePoints));
            if (!unicode || unicode->encoding != bk::TRegEncoding::Unicode ||
                !SameKeys(ansi->keys, unicode->keys)) {
                std::abort();
            }
        }
    }
    return 0;
}
