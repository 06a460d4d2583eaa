// Fuzzes making text printable on any bytes: the result is well-formed UTF-8 without a control
// character (C0, DEL, C1) or a bidirectional control, printing it again changes nothing, and the
// lines form differs only in keeping the line feeds.
#include "platform/printable_text.h"
#include "utf8_oracle.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Whether the text is well-formed UTF-8 holding no character that acts on a display; line feeds
// are allowed where lineFeeds is set.
bool Printable(const std::string& text, bool lineFeeds) {
    std::vector<uint32_t> points;
    if (!fuzz::DecodeUtf8(text, points)) {
        return false;
    }
    for (const uint32_t point : points) {
        const bool control = (point < 0x20 && !(lineFeeds && point == '\n')) || point == 0x7F ||
                             (point >= 0x80 && point <= 0x9F);
        const bool bidi = (point >= 0x202A && point <= 0x202E) ||
                          (point >= 0x2066 && point <= 0x2069) || point == 0x061C ||
                          point == 0x200E || point == 0x200F || point == 0x2028 || point == 0x2029;
        if (control || bidi) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string printable = bk::PrintableText(text);
    const std::string lines = bk::PrintableLines(text);
    if (!Printable(printable, false) || !Printable(lines, true) ||
        bk::PrintableText(printable) != printable || bk::PrintableLines(lines) != lines) {
        std::abort();
    }
    // Each line feed kept in the one is its escape in the other.
    std::string escaped;
    for (const char c : lines) {
        escaped += c == '\n' ? std::string("\\x0A") : std::string(1, c);
    }
    if (escaped != printable) {
        std::abort();
    }
    return 0;
}
