// Fuzzer for the mask matcher: any pattern against any text ends, with a known result code.
#include "ziplib/wildcard_match.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pattern and text are split at the first NUL byte.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);

    const bk::MatchResult result = bk::MatchPattern(pattern, text);
    if (result < bk::mrMatch || result > bk::mrMalformedSet) {
        std::abort();
    }
    if (bk::WildcardMatches(pattern, text) != (result == bk::mrMatch)) {
        std::abort();
    }
    // A lone star takes every text; a pattern without special characters only itself.
    if (!bk::WildcardMatches("*", text)) {
        std::abort();
    }
    if (text.find_first_of("*?<") == std::string::npos && !bk::WildcardMatches(text, text)) {
        std::abort();
    }
    return 0;
}
