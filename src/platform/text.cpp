// Text helpers that do not depend on the locale: ASCII case, line splitting, trimming.
#include "platform/text.h"

#include <cstdint>

namespace bk {

std::string UpperAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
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
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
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
    while (start < end && static_cast<uint8_t>(text[start]) <= ' ') {
        ++start;
    }
    while (end > start && static_cast<uint8_t>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(start, end - start);
}

} // namespace bk
