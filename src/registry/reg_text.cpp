// Formatting of names and data in REGEDIT4 text.
#include "registry/reg_text.h"

namespace bk {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

} // namespace

std::string RegEscape(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string RegQuote(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            result += '\\';
        }
        result += c;
    }
    result += '"';
    return result;
}

// Negative values appear as their 32-bit two's complement, so -1 gives "dword:FFFFFFFF".
std::string RegDwordData(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string result = "dword:";
    // Eight nibbles, most significant first, keeping leading zeros: 10 gives "0000000A".
    for (int shift = 28; shift >= 0; shift -= 4) {
        result += kUpperHex[(bits >> shift) & 0xF];
    }
    return result;
}

std::string RegHexData(const std::string& prefix, const std::string& bytes) {
    std::string result = prefix;
    // Each byte takes two digits and a comma, and every 25 bytes add the three characters of a
    // continuation.
    result.reserve(prefix.size() + bytes.size() * 3 + bytes.size() / 25 * 3);
    for (size_t j = 0; j < bytes.size(); ++j) {
        const auto byte = static_cast<uint8_t>(bytes[j]);
        result += kUpperHex[byte >> 4];
        result += kUpperHex[byte & 0xF];
        if (j + 1 < bytes.size()) {
            result += ',';
            // The break sits inside the j + 1 < size test, so it never ends the data. With 27
            // bytes, the break follows byte 25 and the second line holds byte 26 alone.
            if (j > 0 && j % 25 == 0) {
                result += "\\\r\n";
            }
        }
    }
    return result;
}

std::string RegHexPrefix(uint32_t type) {
    std::string digits;
    // The do-while turns type 0 into "hex(0):" rather than "hex():". Type 11 gives "hex(b):".
    do {
        digits.insert(digits.begin(), kLowerHex[type & 0xF]);
        type >>= 4;
    } while (type != 0);
    return "hex(" + digits + "):";
}

} // namespace bk
