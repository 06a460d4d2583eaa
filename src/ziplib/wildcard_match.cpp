// The wildcard matcher: a linear scan that hands each star to a step trying its continuations.
#include "ziplib/wildcard_match.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace bk {

namespace {

// A star's restriction: the characters its run may hold.
struct TCharSet {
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
TMatchResult TestSet(const std::string& p, size_t& i, unsigned char c) {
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
size_t ReadRestriction(const std::string& p, size_t i, TCharSet& set) {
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

// The folded pattern and text of one match, and the results of the continuations tried so far.
// A continuation (pattern from a, text from b) always gives the same result, so each is worked
// out once: patterns such as "*a*a*a*b" then cost |P| x |T| attempts at most, not a number
// that grows with the power of the stars.
struct TMatchContext {
    const std::string& p;
    const std::string& t;
    size_t lastStar; // continuations after it hold no star: one linear scan, nothing to keep
    std::unordered_map<uint64_t, TMatchResult> tried;
};

TMatchResult MatchFrom(TMatchContext& context, size_t i, size_t j);

TMatchResult Continuation(TMatchContext& context, size_t a, size_t b) {
    if (context.lastStar == std::string::npos || a > context.lastStar) {
        return MatchFrom(context, a, b);
    }
    const uint64_t key = (static_cast<uint64_t>(a) << 32) ^ b;
    if (const auto found = context.tried.find(key); found != context.tried.end()) {
        return found->second;
    }
    const TMatchResult result = MatchFrom(context, a, b);
    context.tried.emplace(key, result);
    return result;
}

// The star step: the rest of the pattern starts at p[a] (a star still there is skipped), the
// text rest at t[b] (never empty). Tries a continuation at every text position where the next
// pattern character can match, while the restriction accepts the characters passed over.
TMatchResult MatchStar(TMatchContext& context, size_t a, size_t b, const TCharSet* restriction) {
    const std::string& p = context.p;
    const std::string& t = context.t;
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
    TMatchResult last = mrTextUsedUp;
    for (; b < t.size(); ++b) {
        if (!restEmpty && (p[a] == t[b] || p[a] == '<')) {
            last = Continuation(context, a, b);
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

// The main scan over the folded pattern from p[i] and the folded text from t[j].
TMatchResult MatchFrom(TMatchContext& context, size_t i, size_t j) {
    const std::string& p = context.p;
    const std::string& t = context.t;
    if (p.size() - i == 1 && p[i] == '*') {
        return mrMatch;
    }
    while (i < p.size()) {
        if (j >= t.size()) {
            return p[i] == '*' && i == p.size() - 1 ? mrMatch : mrTextUsedUp;
        }
        if (p[i] == '*') {
            if (i + 1 < p.size() && p[i + 1] == '<') {
                TCharSet restriction;
                const size_t rest = ReadRestriction(p, i, restriction);
                if (rest == std::string::npos || restriction.members.none()) {
                    return mrTextUsedUp;
                }
                return MatchStar(context, rest, j, &restriction);
            }
            return MatchStar(context, i, j, nullptr);
        }
        if (p[i] == '<') {
            const TMatchResult result = TestSet(p, i, At(t, j));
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

TMatchResult MatchPattern(const std::string& pattern, const std::string& text) {
    const std::string p = FoldAscii(pattern);
    const std::string t = FoldAscii(text);
    TMatchContext context{p, t, p.rfind('*'), {}};
    return MatchFrom(context, 0, 0);
}

bool WildcardMatches(const std::string& pattern, const std::string& text) {
    return MatchPattern(pattern, text) == mrMatch;
}

} // namespace bk
