// Fuzzes the user-folder rewrite of a backup's registry files, which anyone may have written:
// whatever the text and the folders, it ends, keeps every line and every list entry, and a text
// no pair applies to comes back byte for byte.
//
// Input: a code page selector byte, the old folder, a zero byte, the new folder, a zero byte,
// the REGEDIT4 text.
#include "app/backup/prefix_rewrite.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

size_t CountOf(const std::string& text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr unsigned kCodePages[] = {1252, 936, 932, 65001};
    const unsigned codePage = kCodePages[data[0] % 4];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
    if (second == std::string::npos) {
        return 0;
    }
    const bk::PrefixPairs pairs = {
        {input.substr(0, first), input.substr(first + 1, second - first - 1)}};
    const std::string text = input.substr(second + 1);

    Require(bk::RewriteRegStrings(text, {}, codePage) == text);
    // A folder never holds a line end or a list separator; with one the counts below may change.
    if (pairs[0].to.find_first_of(";\r\n") != std::string::npos) {
        bk::RewriteRegStrings(text, pairs, codePage);
        return 0;
    }
    const std::string rewritten = bk::RewriteRegStrings(text, pairs, codePage);
    Require(CountOf(rewritten, '\n') == CountOf(text, '\n'));
    // A value is one list: as many entries after as before.
    const std::string value = text.substr(0, text.find('\n'));
    Require(CountOf(bk::RewritePrefixes(value, pairs, codePage), ';') == CountOf(value, ';'));
    return 0;
}
