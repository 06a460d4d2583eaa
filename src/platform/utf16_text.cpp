// Converting between UTF-16LE bytes and UTF-8 without loss.
#include "platform/utf16_text.h"

#include "platform/text.h"

#include <cstdint>

namespace bk {

void AppendUtf8(std::string& out, char32_t point) {
    // The branch is chosen by size alone, with no check for surrogates: U+00E9 gives C3 A9, and
    // 0xD800 gives ED A0 80.
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char32_t first = unit(i);
        // A high surrogate joins only a low one right after it: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600. Otherwise each unit is written alone, and the next one is looked
        // at anew.
        if (first >= 0xD800 && first <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, first);
        }
    }
    return out;
}

namespace {

void AppendUnit(std::string& out, char32_t unit) {
    // Low byte first, as little-endian UTF-16 stores it.
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

// The code point of the sequence at text[at] and its length; 0 when none starts there. Unlike
// strict UTF-8, the three-byte forms of surrogates are taken.
size_t SequenceAt(std::string_view text, size_t at, char32_t& point) {
    uint32_t code = 0;
    const size_t length = Utf8SequenceAt(text, at, code, true);
    point = code;
    return length;
}

} // namespace

std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    // Each input byte makes at most two output bytes (a four-byte sequence makes a surrogate pair
    // of four), so this reserve is enough.
    out.reserve(text.size() * 2);
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t length = SequenceAt(text, at, point);
        if (length == 0) {
            AppendUnit(out, 0xFFFD);
            // Advancing one byte gives each bad byte its own U+FFFD and lets a sequence that
            // starts at the next byte still be read.
            ++at;
            continue;
        }
        if (point >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D, and its low ten
            // bits, 0x200, give DE00.
            AppendUnit(out, 0xD800 + ((point - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, point);
        }
        at += length;
    }
    return out;
}

} // namespace bk
