// Reads REGEDIT4 text and the UTF-16 form into key blocks and values.
#include "platform/reg_file_text.h"

#include "platform/code_page.h"
#include "platform/text.h"
#include "platform/text_case.h"
#include "platform/utf16_text.h"

namespace bk {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The match ignores ASCII case, so "HEX(" and "Dword:" match. at must not pass text.size(), or the
// unsigned subtraction wraps.
bool StartsWithNoCase(const std::string& text, size_t at, const std::string& prefix) {
    return text.size() - at >= prefix.size() &&
           SameTextAscii(text.substr(at, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A quoted text starting at text[pos] == '"'; "\\" and "\"" stand for one backslash and one
// quote. pos ends after the closing quote; nothing when the quote is never closed.
std::optional<std::string> ReadQuoted(const std::string& text, size_t& pos) {
    std::string result;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return result;
        }
        // Only a backslash followed by a backslash or a quote is an escape. In "a\"b" the text
        // read is a"b, while in "a\nb" both the backslash and the n stay.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            result += text[++i];
        } else {
            result += c;
        }
    }
    return std::nullopt;
}

} // namespace

// Each byte is one or two hex digits followed by a comma. "1, a0" gives 01 A0, "abc" reads AB and
// then fails on the c where a comma belongs, and empty or blank text gives no bytes.
std::optional<std::string> ParseRegHexBytes(const std::string& text) {
    std::string bytes;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        // Reaching the end here is valid only with no bytes read. A trailing comma, as in "01,",
        // ends in this branch with bytes already read and gives nothing.
        if (i == text.size()) {
            return bytes.empty() ? std::optional<std::string>(bytes) : std::nullopt;
        }
        int value = 0;
        int digits = 0;
        while (i < text.size() && HexDigit(text[i]) >= 0 && digits < 2) {
            value = value * 16 + HexDigit(text[i++]);
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            return bytes;
        }
        if (text[i++] != ',') {
            return std::nullopt;
        }
    }
}

namespace {

struct ParsedRoot {
    RegistryRoot root;
    std::string path;
};

// The root is the text before the first backslash, matched without regard to case against each
// RootKeyName. "hkey_current_user\Software" gives HKEY_CURRENT_USER_KEY and "Software", and a bare
// root name gives an empty path.
std::optional<ParsedRoot> SplitRoot(const std::string& fullPath) {
    static const RegistryRoot kRoots[] = {
        HKEY_CLASSES_ROOT_KEY,     HKEY_CURRENT_USER_KEY,   HKEY_LOCAL_MACHINE_KEY, HKEY_USERS_KEY,
        HKEY_PERFORMANCE_DATA_KEY, HKEY_CURRENT_CONFIG_KEY, HKEY_DYN_DATA_KEY};
    const size_t slash = fullPath.find('\\');
    const std::string rootName = fullPath.substr(0, slash);
    for (RegistryRoot root : kRoots) {
        if (SameTextAscii(RootKeyName(root), rootName)) {
            return ParsedRoot{root, slash == std::string::npos ? "" : fullPath.substr(slash + 1)};
        }
    }
    return std::nullopt;
}

// Collects key blocks in file order. inKnownKey_ tells whether value lines have a block to join,
// so values before the first key line, after a deletion line, or after a key line that could not
// be read are dropped.
class Reader {
public:
    explicit Reader(TRegEncoding encoding) : encoding_(encoding) {}

    std::vector<RegFileKey> keys;

    void KeyLine(const std::string& line) {
        // The flag is reset first, so that a key line rejected below also stops later values from
        // joining the previous block.
        inKnownKey_ = false;
        // The last ']' ends the path, so a bracket inside it stays: "[a]b]" gives "a]b".
        const size_t close = line.rfind(']');
        if (close == std::string::npos || close < 1) {
            return;
        }
        std::string fullPath = line.substr(1, close - 1);
        const bool remove = !fullPath.empty() && fullPath[0] == '-';
        if (remove) {
            fullPath.erase(0, 1);
        }
        const auto parsed = SplitRoot(fullPath);
        if (!parsed) {
            return;
        }
        // A deletion block is recorded too, with no values.
        keys.push_back({parsed->root, parsed->path, remove, {}});
        // Value lines after a deletion line have no key to go to.
        inKnownKey_ = !remove;
    }

    // lines[index] starts a value; continuation lines of hex data are taken from lines too.
    void ValueLine(const std::vector<std::string>& lines, size_t& index) {
        // ReadLines only calls this after seeing '@' or '"' once the line is trimmed, so line[0]
        // exists.
        const std::string& line = TrimLeft(lines[index]);
        size_t pos = 0;
        std::string name;
        if (line[0] == '@') {
            pos = 1;
        } else {
            auto quoted = ReadQuoted(line, pos);
            if (!quoted) {
                return;
            }
            name = *quoted;
        }
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != '=') {
            return;
        }
        ++pos;
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        // The hex form is tested before the others because its data can run over continuation
        // lines. Anything after "hex" is checked in HexValue.
        if (StartsWithNoCase(line, pos, "hex")) {
            std::string data = TrimRight(line.substr(pos));
            // A trailing backslash joins the next line, trimmed on both sides. Because index
            // advances past each joined line, ReadLines does not read them again: "hex:01,\"
            // followed by "  02" gives "hex:01,02".
            while (!data.empty() && data.back() == '\\' && index + 1 < lines.size()) {
                data.pop_back();
                data += TrimRight(TrimLeft(lines[++index]));
            }
            HexValue(name, data);
            return;
        }
        const std::string data = TrimRight(line.substr(pos));
        if (data == "-") {
            Add({name, true, {}});
        } else if (!data.empty() && data[0] == '"') {
            size_t at = 0;
            const auto text = ReadQuoted(data, at);
            // The closing quote must end the data, so "\"a\" x" is skipped. The text is stored
            // with its terminator: two zero bytes after the UTF-16LE form, or one after the ANSI
            // text.
            if (text && at == data.size()) {
                Add({name,
                     false,
                     {kRegSz, encoding_ == TRegEncoding::Unicode
                                  ? Utf8ToUtf16Le(*text) + std::string(2, '\0')
                                  : *text + '\0'}});
            }
        } else if (StartsWithNoCase(data, 0, "dword:")) {
            const std::string digits = data.substr(6);
            // At most eight digits keep the number within 32 bits. An empty "dword:" or nine
            // digits skips the line.
            if (digits.empty() || digits.size() > 8) {
                return;
            }
            uint32_t number = 0;
            for (char c : digits) {
                if (HexDigit(c) < 0) {
                    return;
                }
                number = number * 16 + static_cast<uint32_t>(HexDigit(c));
            }
            std::string bytes;
            // The bytes are written low byte first: dword:00000102 gives 02 01 00 00.
            for (int shift = 0; shift < 32; shift += 8) {
                bytes += static_cast<char>((number >> shift) & 0xFF);
            }
            Add({name, false, {kRegDword, bytes}});
        }
    }

private:
    // "hex:..." is binary data; "hex(N):..." data of type N, N in hexadecimal.
    void HexValue(const std::string& name, const std::string& data) {
        uint32_t type = kRegBinary;
        // pos 3 is just past "hex", which ValueLine matched in any case.
        size_t pos = 3;
        if (pos < data.size() && data[pos] == '(') {
            const size_t close = data.find(')', pos);
            // "hex()" and a type of more than eight digits are refused. "hex(7):00" gives type 7,
            // and a number outside RegValueType is kept as it is.
            if (close == std::string::npos || close == pos + 1 || close > pos + 9) {
                return;
            }
            type = 0;
            for (size_t i = pos + 1; i < close; ++i) {
                if (HexDigit(data[i]) < 0) {
                    return;
                }
                type = type * 16 + static_cast<uint32_t>(HexDigit(data[i]));
            }
            pos = close + 1;
        }
        if (pos >= data.size() || data[pos] != ':') {
            return;
        }
        const auto bytes = ParseRegHexBytes(data.substr(pos + 1));
        if (bytes) {
            Add({name, false, {type, *bytes}});
        }
    }

    // Values are dropped unless inKnownKey_ is set.
    void Add(RegFileValue value) {
        if (inKnownKey_) {
            keys.back().values.push_back(std::move(value));
        }
    }

    TRegEncoding encoding_;
    bool inKnownKey_ = false;
};

std::optional<RegFileText> ReadLines(const std::string& text, TRegEncoding encoding) {
    const std::vector<std::string> lines = SplitLines(text);
    size_t index = 0;
    // Leading blank lines are skipped. The header then has to match exactly, case included, with
    // only trailing blanks ignored.
    while (index < lines.size() && TrimRight(lines[index]).empty()) {
        ++index;
    }
    const char* header = encoding == TRegEncoding::Unicode ? kRegedit5Header : kRegedit4Header;
    if (index == lines.size() || TrimRight(lines[index]) != header) {
        return std::nullopt;
    }
    Reader reader(encoding);
    for (++index; index < lines.size(); ++index) {
        const std::string line = TrimLeft(lines[index]);
        // Comment lines starting with ';' are skipped, and so are lines starting with anything
        // other than '[', '@' or '"'.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            reader.KeyLine(TrimRight(line));
        } else if (line[0] == '@' || line[0] == '"') {
            reader.ValueLine(lines, index);
        }
    }
    return RegFileText{encoding, std::move(reader.keys)};
}

} // namespace

bool IsUnicodeRegFile(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

std::optional<RegFileText> ReadRegFile(const std::string& bytes) {
    if (IsUnicodeRegFile(bytes)) {
        // The two byte-order-mark bytes are cut off before conversion, so the header check sees
        // the text alone.
        return ReadLines(Utf16LeToUtf8(std::string_view(bytes).substr(2)), TRegEncoding::Unicode);
    }
    return ReadLines(bytes, TRegEncoding::Ansi);
}

std::optional<std::vector<RegFileKey>> ParseRegFileText(const std::string& bytes) {
    auto file = ReadRegFile(bytes);
    if (!file) {
        return std::nullopt;
    }
    if (file->encoding == TRegEncoding::Unicode) {
        for (RegFileKey& key : file->keys) {
            // Paths and names go through Utf8ToAnsi. Values go through AnsiFormOf, which converts
            // only the string types.
            key.path = Utf8ToAnsi(key.path);
            for (RegFileValue& value : key.values) {
                value.name = Utf8ToAnsi(value.name);
                value.value = AnsiFormOf(value.value);
            }
        }
    }
    return std::move(file->keys);
}

} // namespace bk
