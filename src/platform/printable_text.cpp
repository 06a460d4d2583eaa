// Escaping the characters of a text that would act on whatever shows it.
#include "platform/printable_text.h"

#include "platform/text.h"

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

bool ActsOnDisplay(uint32_t point) {
    return (point >= 0x80 && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

std::string Printable(const std::string& text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    // The scan advances by each sequence's length. A zero length is taken to mean that text[at]
    // begins no well-formed sequence, so only that single byte is escaped and the scan resumes at
    // the next byte.
    for (size_t at = 0; at < text.size();) {
        uint32_t point = 0;
        const size_t length = Utf8SequenceAt(text, at, point);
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
            // Everything else is copied as the original bytes of its sequence, so the output stays
            // as long as its input in that part.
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
