// The archive engine's one mask matcher: *, ?, <...> character sets and set-restricted stars.
#pragma once

#include <string>

namespace bk {

// Why a match ended; callers only need WildcardMatches.
enum TMatchResult : int {
    mrMatch = 1,
    mrPatternUsedUp = 2,  // pattern ended while text remains
    mrTextUsedUp = 3,     // text ended while pattern remains; also every failed star
    mrNotInSet = 4,       // a <...> set refused the text character
    mrLiteralDiffers = 5, // a plain pattern character differs from the text character
    mrMalformedSet = 6,   // a <...> set that is not closed or has no item
};

// True when text fits pattern. ASCII letters match regardless of case; '*' takes any run of
// characters (backslashes and dots too), '?' one character, "<a-cx>" one character of the set,
// "<!a-c>" or "<^a-c>" one character outside it, "*<0-9>" a run of set characters. Square
// brackets are plain characters; there is no escape. The recursion depth is bounded by the
// number of stars in the pattern, not by the length of the text.
bool WildcardMatches(const std::string& pattern, const std::string& text);

// The full result code of matching text against pattern.
TMatchResult MatchPattern(const std::string& pattern, const std::string& text);

} // namespace bk
