// Escaping the characters of a text that would act on whatever shows it.
#include "platform/printable_text.h"

#include <cstdint>

namespace bk {

namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

void AppendPointEscape(std::string& out, uint32_t point) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(point >> shift) & 0xF];
    }
}

// The length of the well-formed UTF-8 sequence at text[at] and its code point; 0 when the bytes
// there start none.
size_t SequenceAt(const std::string& text, size_t at, uint32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    size_t count = 0;
    uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, point = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + count >= text.size()) {
        return 0;
    }
    for (size_t i = 1; i <= count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return count + 1;
}

bool ActsOnDisplay(uint32_t point) {
    return (point >= 0x80 && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string Printable(const std::string& text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t point = 0;
        const size_t length = SequenceAt(text, at, point);
        if (length == 0) {
            AppendByteEscape(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (point == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (point < 0x20 || point == 0x7F) {
            AppendByteEscape(out, static_cast<unsigned char>(point));
        } else if (ActsOnDisplay(point)) {
            AppendPointEscape(out, point);
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

} // namespace

std::string PrintableText(const std::string& utf8Text) {
    return Printable(utf8Text, false);
}

std::string PrintableLines(const std::string& utf8Text) {
    return Printable(utf8Text, true);
}

} // namespace bk
