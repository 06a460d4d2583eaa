// A small JSON writer for the command line's /json output: objects, arrays, strings, numbers,
// booleans, written as plain ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bk {

// Builds one JSON document. Every character outside ASCII is written as a \u escape (a pair of
// them beyond U+FFFF), so the document is the same bytes in UTF-8 and in any code page a script
// may decode it with; a byte that is not part of valid UTF-8 is written as U+FFFD. Keys and values
// are written in the order they are given; the caller keeps the nesting right.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of the open object.
    JsonWriter& Key(std::string_view utf8Name);
    JsonWriter& String(std::string_view utf8Text);
    JsonWriter& Number(int64_t value);
    JsonWriter& Bool(bool value);

    // Key and value at once.
    JsonWriter& Member(std::string_view name, std::string_view utf8Text) {
        return Key(name).String(utf8Text);
    }
    JsonWriter& Member(std::string_view name, const char* utf8Text) {
        return Key(name).String(utf8Text);
    }
    JsonWriter& Member(std::string_view name, int64_t value) { return Key(name).Number(value); }
    JsonWriter& Member(std::string_view name, int value) { return Key(name).Number(value); }
    JsonWriter& Member(std::string_view name, bool value) { return Key(name).Bool(value); }
    // An array of strings.
    JsonWriter& Member(std::string_view name, const std::vector<std::string>& utf8Texts);

    const std::string& Text() const { return text_; }

private:
    // The comma between two values of a container; none after a key.
    void BeforeValue();
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);

    std::string text_;
    // One entry per open container: whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

// The text as a JSON string literal, quotes included, escaped as JsonWriter writes it.
std::string JsonQuoted(std::string_view utf8Text);

} // namespace bk
