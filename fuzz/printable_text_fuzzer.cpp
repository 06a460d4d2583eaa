// Fuzzes making text printable on any bytes: the result is well-formed UTF-8 without a control
// character (C0, DEL, C1) or a bidirectional control, printing it again changes nothing, and the
// lines form differs only in keeping the line feeds.
#include "platform/printable_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Whether the text is well-formed UTF-8 holding no character that acts on a display; line feeds
// are allowed where lineFeeds is set.
bool Printable(const std::string& text, bool lineFeeds) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t count = 0;
        uint32_t point = lead;
        uint32_t least = 0;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                count = 1, point = lead & 0x1F, least = 0x80;
            } else if ((lead & 0xF0) == 0xE0) {
                count = 2, point = lead & 0x0F, least = 0x800;
            } else if ((lead & 0xF8) == 0xF0) {
                count = 3, point = lead & 0x07, least = 0x10000;
            } else {
                return false;
            }
        }
        if (at + count >= text.size() && count > 0) {
            return false;
        }
        for (size_t i = 1; i <= count; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        const bool control = (point < 0x20 && !(lineFeeds && point == '\n')) || point == 0x7F ||
                             (point >= 0x80 && point <= 0x9F);
        const bool bidi = (point >= 0x202A && point <= 0x202E) ||
                          (point >= 0x2066 && point <= 0x2069) || point == 0x061C ||
                          point == 0x200E || point == 0x200F || point == 0x2028 || point == 0x2029;
        if (control || bidi) {
            return false;
        }
        at += count + 1;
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
