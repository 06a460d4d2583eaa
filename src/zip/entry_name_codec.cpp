// Decoding stored entry names into the ANSI text the rest of the system works in.
#include "zip/entry_name_codec.h"

#include "platform/code_page.h"

namespace bk {

bool AnsiTextIsUtf8() {
    // "é" in UTF-8 survives the conversion unchanged only when ANSI is UTF-8 itself.
    static const bool isUtf8 = Utf8ToAnsi("\xC3\xA9") == "\xC3\xA9";
    return isUtf8;
}

bool HasNonAsciiBytes(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool IsValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string OemNameToAnsi(const std::string& stored) {
    std::string name = OemToAnsi(stored);
    if (name == stored && AnsiTextIsUtf8() && !IsValidUtf8(stored)) {
        // OEM is ANSI here, yet the bytes are no UTF-8: a DOS tool wrote them in code page 437.
        name = Cp437ToAnsi(stored);
    }
    return name;
}

std::string Utf8NameToAnsi(const std::string& stored) {
    return Utf8ToAnsi(stored);
}

} // namespace bk
