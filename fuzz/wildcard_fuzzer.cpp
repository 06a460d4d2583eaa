// Fuzzes the mask matcher with both the mask and the text: it must end quickly on any pair and
// give the same result code as a plain reading of the matching rules, kept here as a reference.
//
// Input: the mask, a zero byte, the text (no zero byte: the whole input is a mask against an
// empty text). The reference is exponential in the number of stars, so it only judges pairs
// where that stays small.
#include "ziplib/wildcard_match.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Fold(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

struct Restriction {
    std::bitset<256> members;
    bool negated = false;
};

int ReferencePattern(const std::string& pattern, const std::string& text);

// The star step over the rest r of the mask and the rest u of the text, both whole strings.
int ReferenceStar(const std::string& r, const std::string& u, const Restriction* restriction) {
    size_t a = 0;
    size_t b = 0;
    while (a < r.size() && (r[a] == '*' || r[a] == '?')) {
        if (r[a] == '?') {
            if (b >= u.size()) {
                return bk::mrTextUsedUp;
            }
            ++b;
        }
        ++a;
    }
    if (!r.empty() && a >= r.size()) {
        return bk::mrMatch;
    }
    if (b >= u.size()) {
        return bk::mrTextUsedUp;
    }
    int last = bk::mrTextUsedUp;
    for (; b < u.size(); ++b) {
        if (!r.empty() && (r[a] == u[b] || r[a] == '<')) {
            last = ReferencePattern(r.substr(a), u.substr(b));
            if (last == bk::mrMatch) {
                return bk::mrMatch;
            }
        }
        if (restriction != nullptr &&
            restriction->members.test(Byte(u[b])) == restriction->negated) {
            return bk::mrTextUsedUp;
        }
    }
    return r.empty() ? bk::mrMatch : last;
}

// The set test with p[i] on '<'; i ends past the closing '>' when the set accepts c.
int ReferenceSet(const std::string& p, size_t& i, unsigned char c) {
    const size_t n = p.size();
    if (++i >= n) {
        return bk::mrMalformedSet;
    }
    bool negated = false;
    if (p[i] == '!' || p[i] == '^') {
        negated = true;
        if (++i >= n) {
            return bk::mrMalformedSet;
        }
    }
    if (p[i] == '>') {
        return bk::mrMalformedSet;
    }
    bool member = false;
    while (!member && p[i] != '>') {
        const unsigned char low = Byte(p[i]);
        unsigned char high = low;
        if (++i >= n) {
            return bk::mrMalformedSet;
        }
        if (p[i] == '-') {
            if (++i >= n || p[i] == '>') {
                return bk::mrMalformedSet;
            }
            high = Byte(p[i]);
            ++i;
        }
        if (i >= n) {
            return bk::mrMalformedSet;
        }
        if (low <= c && c <= high) {
            member = true;
        }
    }
    if (member == negated) {
        return bk::mrNotInSet;
    }
    if (member) {
        while (i < n && p[i] != '>') {
            ++i;
        }
        if (i >= n) {
            return bk::mrMalformedSet;
        }
    }
    ++i;
    return bk::mrMatch;
}

int ReferencePattern(const std::string& unfoldedPattern, const std::string& unfoldedText) {
    const std::string p = Fold(unfoldedPattern);
    const std::string t = Fold(unfoldedText);
    if (p == "*") {
        return bk::mrMatch;
    }
    size_t i = 0;
    size_t j = 0;
    while (i < p.size()) {
        if (j >= t.size()) {
            return p[i] == '*' && i + 1 == p.size() ? bk::mrMatch : bk::mrTextUsedUp;
        }
        if (p[i] == '*') {
            if (i + 1 < p.size() && p[i + 1] == '<') {
                Restriction set;
                size_t k = i + 2;
                if (k < p.size() && (p[k] == '!' || p[k] == '^')) {
                    set.negated = true;
                    ++k;
                }
                while (k < p.size() && p[k] != '>') {
                    if (k + 1 < p.size() && p[k + 1] == '-') {
                        for (unsigned c = Byte(p[k]); k + 2 < p.size() && c <= Byte(p[k + 2]);
                             ++c) {
                            set.members.set(c);
                        }
                        k += 3;
                    } else {
                        set.members.set(Byte(p[k]));
                        ++k;
                    }
                }
                if (k >= p.size() || set.members.none()) {
                    return bk::mrTextUsedUp;
                }
                return ReferenceStar(p.substr(k + 1), t.substr(j), &set);
            }
            return ReferenceStar(p.substr(i), t.substr(j), nullptr);
        }
        if (p[i] == '<') {
            const int result = ReferenceSet(p, i, Byte(t[j]));
            if (result != bk::mrMatch) {
                return result;
            }
            ++j;
        } else if (p[i] == '?' || p[i] == t[j]) {
            ++i;
            ++j;
        } else {
            return bk::mrLiteralDiffers;
        }
    }
    return j >= t.size() ? bk::mrMatch : bk::mrPatternUsedUp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);

    const bk::TMatchResult result = bk::MatchPattern(pattern, text);
    if (bk::WildcardMatches(pattern, text) != (result == bk::mrMatch)) {
        std::abort();
    }
    const auto stars = std::count(pattern.begin(), pattern.end(), '*');
    if (text.size() <= 12 || (stars <= 3 && text.size() <= 64)) {
        if (ReferencePattern(pattern, text) != result) {
            std::abort();
        }
    }
    return 0;
}
