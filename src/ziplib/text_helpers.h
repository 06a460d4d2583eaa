// Small text and number helpers of the engine: wildcards and percentages.
#pragma once

#include <cstdint>
#include <string>

namespace bk {

// True when the text holds any of * ? < > |.
bool ContainsWildcardChar(const std::string& text);

// part of whole in whole percent: 0 when whole <= 0, otherwise part * 100 / whole rounded to
// the nearest integer (halves to the even neighbour) and capped at 100.
int PercentOf(int64_t part, int64_t whole);

} // namespace bk
