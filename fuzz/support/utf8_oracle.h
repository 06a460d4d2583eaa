// A strict UTF-8 decoder of the fuzz targets' own: an oracle for the program's output, kept apart
// from the program's reader so a fault there cannot hide itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The code points of valid UTF-8 text; false for anything else (surrogates and overlong forms
// included).
inline bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& points) {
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
        if (count > 0 && at + count >= text.size()) {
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
        points.push_back(point);
        at += count + 1;
    }
    return true;
}

} // namespace fuzz
