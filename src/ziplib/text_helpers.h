// Small text and number helpers of the engine: wildcards, heads and tails, percentages, slashes.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// True when the text holds any of * ? < > |.
bool ContainsWildcardChar(const std::string& text);

// The last n characters; the whole text when n is not less than its length; empty when n <= 0.
std::string TailText(const std::string& text, int64_t n);
// The first n characters (the whole text when it is shorter; empty when n <= 0).
std::string HeadText(const std::string& text, int64_t n);

inline int64_t Min64(int64_t a, int64_t b) {
    return a < b ? a : b;
}
inline int64_t Max64(int64_t a, int64_t b) {
    return a > b ? a : b;
}

// part of whole in whole percent: 0 when whole <= 0, otherwise part * 100 / whole rounded to
// the nearest integer (halves to the even neighbour) and capped at 100.
int PercentOf(int64_t part, int64_t whole);

// Replace every '\' by '/', or every '/' by '\', in place.
void BackslashesToSlashes(std::string& text);
void SlashesToBackslashes(std::string& text);

} // namespace bk
