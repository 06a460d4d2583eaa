// The program's texts in Chinese and English side by side, and the one language a run speaks.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace bk {

enum class TLanguage { Chinese, English };

// The placeholders {1} to {9} a text holds, one bit each; -1 when a brace is not one of them
// (a lone "{" or "}", "{0}", "{10}"), so a text never shows a half-filled placeholder.
constexpr int PlaceholderSet(std::string_view text) {
    int set = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}') {
            return -1;
        }
        if (text[i] != '{') {
            continue;
        }
        if (i + 2 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9' || text[i + 2] != '}') {
            return -1;
        }
        set |= 1 << (text[i + 1] - '0');
        i += 2;
    }
    return set;
}

// Both forms of one text, UTF-8, with the same placeholders; a text missing a form, or whose
// forms disagree on their placeholders, does not compile (the constructor runs at compile time).
class TText {
public:
    consteval TText(const char* chinese, const char* english)
        : chinese_(chinese), english_(english) {
        if (std::string_view(chinese).empty() || std::string_view(english).empty() ||
            PlaceholderSet(chinese) < 0 || PlaceholderSet(chinese) != PlaceholderSet(english)) {
            throw "a text needs both forms, with the same placeholders";
        }
    }
    constexpr const char* In(TLanguage language) const {
        return language == TLanguage::Chinese ? chinese_ : english_;
    }

private:
    const char* chinese_;
    const char* english_;
};

// The language of this run. Chinese until the program chooses at start-up, so the texts of code
// that runs without that choice (the tests) are those the program has always had.
TLanguage CurrentLanguage();
void SetCurrentLanguage(TLanguage language);

// The text in this run's language.
const char* Text(const TText& text);
// The text in this run's language, {N} replaced by the Nth argument (as given: an argument's own
// braces are not read again). A placeholder without an argument is left as written.
std::string FormatText(const TText& text, std::initializer_list<std::string_view> arguments);
template <class... TArgs> std::string Format(const TText& text, const TArgs&... arguments) {
    return FormatText(text, {std::string_view(arguments)...});
}

// "zh" or "en", in any letter case (also "zh-CN", "en_US.UTF-8": the part before '-', '_' or
// '.'); false for anything else, which leaves the language as it is.
bool LanguageFromName(std::string_view name, TLanguage& language);

} // namespace bk
