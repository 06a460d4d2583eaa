// The wildcard matcher: a linear scan that hands each star to a step trying its continuations.
#include "ziplib/wildcard_match.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace bk {

namespace {

// A star's restriction: the characters its run may hold.
struct CharSet {
    std::bitset<256> members;
    bool negated = false;
    bool Accepts(unsigned char c) const { return members.test(c) != negated; }
};

std::string FoldAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

unsigned char At(const std::string& s, size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// Tests c against the set whose '<' is at p[i]; on success i ends just past the closing '>'.
MatchResult TestSet(const std::string& p, size_t& i, unsigned char c) {
    const size_t n = p.size();
    if (++i >= n) {
        return mrMalformedSet;
    }
    bool negated = false;
    if (p[i] == '!' || p[i] == '^') {
        negated = true;
        if (++i >= n) {
            return mrMalformedSet;
        }
    }
    if (p[i] == '>') {
        return mrMalformedSet;
    }
    bool member = false;
    while (!member && p[i] != '>') {
        const unsigned char low = At(p, i);
        unsigned char high = low;
        if (++i >= n) {
            return mrMalformedSet;
        }
        if (p[i] == '-') {
            if (++i >= n || p[i] == '>') {
                return mrMalformedSet;
            }
            high = At(p, i++);
        }
        if (i >= n) {
            return mrMalformedSet;
        }
        member = low <= c && c <= high;
    }
    if (member == negated) {
        return mrNotInSet;
    }
    if (member) {
        // Items behind the accepting one are not examined.
        i = p.find('>', i);
        if (i == std::string::npos) {
            return mrMalformedSet;
        }
    }
    ++i;
    return mrMatch;
}

// Reads the restriction of the star at p[i] (its '<' at i + 1). Returns the index just past
// the closing '>', or npos when the pattern ends first (the set is then empty).
size_t ReadRestriction(const std::string& p, size_t i, CharSet& set) {
    const size_t n = p.size();
    size_t k = i + 2;
    if (k < n && (p[k] == '!' || p[k] == '^')) {
        set.negated = true;
        ++k;
    }
    while (k < n && p[k] != '>') {
        if (k + 1 < n && p[k + 1] == '-') {
            // The character after '-' is the range end, even when it is '>'.
            if (k + 2 < n) {
                for (unsigned c = At(p, k); c <= At(p, k + 2); ++c) {
                    set.members.set(c);
                }
            }
            k += 3;
        } else {
            set.members.set(At(p, k));
            ++k;
        }
    }
    if (k >= n) {
        set.members.reset();
        return std::string::npos;
    }
    return k + 1;
}

// One match of a folded pattern against a folded text. Two stars can reach the same pair of
// positions by different roads (which characters the first star took), so without remembering
// a continuation's result n stars over a text of length m could cost m^n tries; remembered,
// every pair is tried once. The result of a pair depends on the pair alone, so the codes stay
// exactly those of the plain search.
class Scan {
public:
    Scan(const std::string& p, const std::string& t)
        : p_(p), t_(t), remember_(std::count(p.begin(), p.end(), '*') > 1) {}

    // The main scan over the pattern from p[i] and the text from t[j].
    MatchResult From(size_t i, size_t j);

private:
    MatchResult Star(size_t a, size_t b, const CharSet* restriction);
    MatchResult Continuation(size_t a, size_t b);

    const std::string& p_;
    const std::string& t_;
    // With a single star no pair comes up twice.
    const bool remember_;
    std::unordered_map<uint64_t, MatchResult> tried_;
};

MatchResult Scan::Continuation(size_t a, size_t b) {
    if (!remember_) {
        return From(a, b);
    }
    const uint64_t key = static_cast<uint64_t>(a) * (t_.size() + 1) + b;
    if (const auto known = tried_.find(key); known != tried_.end()) {
        return known->second;
    }
    const MatchResult result = From(a, b);
    tried_.emplace(key, result);
    return result;
}

// The star step: the rest of the pattern starts at p[a] (a star still there is skipped), the
// text rest at t[b] (never empty). Tries a continuation at every text position where the next
// pattern character can match, while the restriction accepts the characters passed over.
MatchResult Scan::Star(size_t a, size_t b, const CharSet* restriction) {
    const std::string& p = p_;
    const std::string& t = t_;
    const bool restEmpty = a >= p.size();
    while (a < p.size() && (p[a] == '*' || p[a] == '?')) {
        if (p[a] == '?') {
            if (b >= t.size()) {
                return mrTextUsedUp;
            }
            ++b;
        }
        ++a;
    }
    if (!restEmpty && a >= p.size()) {
        return mrMatch;
    }
    if (b >= t.size()) {
        return mrTextUsedUp;
    }
    MatchResult last = mrTextUsedUp;
    for (; b < t.size(); ++b) {
        if (!restEmpty && (p[a] == t[b] || p[a] == '<')) {
            last = Continuation(a, b);
            if (last == mrMatch) {
                return mrMatch;
            }
        }
        if (restriction != nullptr && !restriction->Accepts(At(t, b))) {
            return mrTextUsedUp;
        }
    }
    return restEmpty ? mrMatch : last;
}

MatchResult Scan::From(size_t i, size_t j) {
    const std::string& p = p_;
    const std::string& t = t_;
    if (p.size() - i == 1 && p[i] == '*') {
        return mrMatch;
    }
    while (i < p.size()) {
        if (j >= t.size()) {
            return p[i] == '*' && i == p.size() - 1 ? mrMatch : mrTextUsedUp;
        }
        if (p[i] == '*') {
            if (i + 1 < p.size() && p[i + 1] == '<') {
                CharSet restriction;
                const size_t rest = ReadRestriction(p, i, restriction);
                if (rest == std::string::npos || restriction.members.none()) {
                    return mrTextUsedUp;
                }
                return Star(rest, j, &restriction);
            }
            return Star(i, j, nullptr);
        }
        if (p[i] == '<') {
            const MatchResult result = TestSet(p, i, At(t, j));
            if (result != mrMatch) {
                return result;
            }
            ++j;
        } else if (p[i] == '?' || p[i] == t[j]) {
            ++i;
            ++j;
        } else {
            return mrLiteralDiffers;
        }
    }
    return j >= t.size() ? mrMatch : mrPatternUsedUp;
}

} // namespace

MatchResult MatchPattern(const std::string& pattern, const std::string& text) {
    const std::string p = FoldAscii(pattern);
    const std::string t = FoldAscii(text);
    return Scan(p, t).From(0, 0);
}

bool WildcardMatches(const std::string& pattern, const std::string& text) {
    return MatchPattern(pattern, text) == mrMatch;
}

} // namespace bk
