// Text helpers that do not depend on the locale: ASCII case, line splitting, trimming.
#include "platform/text.h"

#include <cstdint>

namespace bk {

std::string UpperAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        // Bytes from 0x80 up fall outside 'a' to 'z' whether char is signed or not, so multibyte
        // sequences pass through unchanged.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
    // Upper-casing keeps the length, so texts of different sizes can never match, and the size
    // test spares both copies then.
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Stopping when start reaches the end drops the empty line after a final line end: "a\r\nb\n"
    // gives "a" and "b", "a\n\nb" gives "a", "" and "b", and empty text gives no lines.
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // A CR directly followed by LF is one line end of two bytes; a lone CR or LF takes one.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string TrimLeft(const std::string& text, std::string_view chars) {
    const size_t start = text.find_first_not_of(chars);
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string TrimRight(const std::string& text, std::string_view chars) {
    const size_t last = text.find_last_not_of(chars);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text, std::string_view chars) {
    return TrimRight(TrimLeft(text, chars), chars);
}

std::string TrimControls(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    // The cast to uint8_t keeps bytes from 0x80 up, which are negative as signed char, from
    // counting as controls.
    while (start < end && static_cast<uint8_t>(text[start]) <= ' ') {
        ++start;
    }
    while (end > start && static_cast<uint8_t>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(start, end - start);
}

size_t Utf8SequenceAt(std::string_view text, size_t at, uint32_t& point, bool takeSurrogates) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // at must lie inside text, since the lead byte is read unchecked.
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
    // All count continuation bytes must lie inside text, so a three-byte lead at 0 needs a size of
    // at least 3.
    if (at + count >= text.size()) {
        return 0;
    }
    for (size_t i = 1; i <= count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // least refuses overlong forms: C0 80 decodes to 0, below 0x80. F4 90 80 80 decodes to
    // 0x110000, beyond the range, and ED A0 80 is the surrogate 0xD800.
    if (point < least || point > 0x10FFFF ||
        (!takeSurrogates && point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return count + 1;
}

uint32_t Utf8CodePointAt(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t count = 0;
    uint32_t point = lead;
    if ((lead & 0xE0) == 0xC0) {
        count = 1, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, point = lead & 0x07;
    }
    length = 1;
    // Unlike Utf8SequenceAt, this returns overlong forms, surrogates and points beyond U+10FFFF as
    // decoded. Only a byte that starts no sequence, a cut sequence or a bad continuation byte
    // falls back to the lead with length 1.
    if (count == 0 || at + count >= text.size()) {
        return lead;
    }
    for (size_t i = 1; i <= count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return lead;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    length = count + 1;
    return point;
}

} // namespace bk
