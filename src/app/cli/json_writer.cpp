// Writing JSON: the escaping of strings, the commas between values.
#include "app/cli/json_writer.h"

#include "platform/text.h"

namespace bk {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendEscape(std::string& out, uint32_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xF];
    }
}

// The code point starting at text[at], and how many bytes it takes; an ill-formed sequence
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF)
// gives U+FFFD for its first byte alone.
uint32_t DecodeAt(std::string_view text, size_t at, size_t& length) {
    uint32_t point = 0;
    length = Utf8SequenceAt(text, at, point);
    // A length of 0 marks an ill-formed sequence. Advancing one byte lets the next byte start a
    // new sequence.
    if (length == 0) {
        length = 1;
        return kReplacement;
    }
    return point;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const uint32_t point = DecodeAt(text, at, length);
        at += length;
        switch (point) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The remaining C0 controls and DEL are escaped. Printable ASCII is written as is.
            // Every other point below U+10000 is escaped, which keeps the output ASCII.
            if (point < 0x20 || point == 0x7F) {
                AppendEscape(out, point);
            } else if (point < 0x80) {
                out += static_cast<char>(point);
            } else if (point < 0x10000) {
                AppendEscape(out, point);
            } else {
                const uint32_t rest = point - 0x10000;
                AppendEscape(out, 0xD800 + (rest >> 10));
                AppendEscape(out, 0xDC00 + (rest & 0x3FF));
            }
        }
    }
    out += '"';
}

} // namespace

std::string JsonQuoted(std::string_view utf8Text) {
    std::string out;
    AppendQuoted(out, utf8Text);
    return out;
}

// Key calls this too, so the comma goes before a key. The value after that key then skips it
// through afterKey_, and a member gets one comma. At top level, with no container open, nothing is
// written.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!filled_.empty()) {
        if (filled_.back()) {
            text_ += ',';
        }
        filled_.back() = true;
    }
}

JsonWriter& JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    filled_.push_back(false);
    return *this;
}

// The bracket is written as given. Matching it to the open container is up to the caller.
JsonWriter& JsonWriter::Close(char bracket) {
    text_ += bracket;
    if (!filled_.empty()) {
        filled_.pop_back();
    }
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    return Open('{');
}
JsonWriter& JsonWriter::EndObject() {
    return Close('}');
}
JsonWriter& JsonWriter::BeginArray() {
    return Open('[');
}
JsonWriter& JsonWriter::EndArray() {
    return Close(']');
}

JsonWriter& JsonWriter::Key(std::string_view utf8Name) {
    BeforeValue();
    AppendQuoted(text_, utf8Name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8Text) {
    BeforeValue();
    AppendQuoted(text_, utf8Text);
    return *this;
}

JsonWriter& JsonWriter::Number(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

// An empty vector gives [].
JsonWriter& JsonWriter::Member(std::string_view name, const std::vector<std::string>& utf8Texts) {
    Key(name).BeginArray();
    for (const std::string& text : utf8Texts) {
        String(text);
    }
    return EndArray();
}

} // namespace bk
