// Rewriting the folders saved paths begin with into the folders they are on this machine.
#pragma once

#include <string>
#include <vector>

namespace bk {

// One folder as it was when the backup was made and as it is now, each with or without its
// trailing backslash.
struct PrefixPair {
    std::string from;
    std::string to;
};
using PrefixPairs = std::vector<PrefixPair>;

// Whether byte opens a double-byte character in the ANSI code page codePage: the double-byte
// code pages Windows ships for Japanese (932), Simplified Chinese (936), Korean (949) and
// Traditional Chinese (950). Never in the others, UTF-8 included, whose bytes above 0x7F never
// take the value of a backslash.
bool IsLeadByteIn(unsigned codePage, unsigned char byte);

// The value, a path or a ";"-separated list of them, with each path that begins with a pair's
// from folder rewritten to begin with its to folder. Only whole path parts match
// ("C:\Users\Old" never matches "C:\Users\Older\x"), letters compare ignoring case (ASCII
// letters, and in a single-byte code page its other letters as AnsiUpperCase folds them; the
// characters of a double-byte code page compare as they are), the longest from folder is tried
// first and each path is rewritten at most once. A second byte of a double-byte character is
// never taken for a backslash. Paths that begin with a $(NAME) and pairs with an empty folder
// are left alone.
std::string RewritePrefixes(const std::string& value, const PrefixPairs& pairs, unsigned codePage);

// A REGEDIT4 text with RewritePrefixes applied to every quoted string of its value lines
// (value names, which are the paths of the package lists, and string data), read and written
// back with the file's escapes ("\\", "\""). Key lines, hex and dword data, and every string
// that no pair rewrites keep their bytes. An unterminated string is left as it is.
std::string RewriteRegStrings(const std::string& text, const PrefixPairs& pairs, unsigned codePage);

} // namespace bk
