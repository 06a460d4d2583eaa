// The run's language and the filling in of placeholders.
#include "language/language.h"

#include <atomic>

namespace bk {

namespace {

// Set once at start-up, before any thread is started; atomic all the same, as the archive
// workers' failures are worded while the window may read it.
std::atomic<TLanguage> currentLanguage{TLanguage::Chinese};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

TLanguage CurrentLanguage() {
    return currentLanguage.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(TLanguage language) {
    currentLanguage.store(language, std::memory_order_relaxed);
}

const char* Text(const TText& text) {
    return text.In(CurrentLanguage());
}

std::string FormatText(const TText& text, std::initializer_list<std::string_view> arguments) {
    const std::string_view form = Text(text);
    std::string out;
    out.reserve(form.size() + 32);
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}' && form[i + 1] >= '1' &&
            form[i + 1] <= '9') {
            const size_t index = static_cast<size_t>(form[i + 1] - '1');
            if (index < arguments.size()) {
                out += *(arguments.begin() + index);
                i += 2;
                continue;
            }
        }
        out += form[i];
    }
    return out;
}

bool LanguageFromName(std::string_view name, TLanguage& language) {
    std::string code;
    for (char c : name) {
        if (c == '-' || c == '_' || c == '.') {
            break;
        }
        code += LowerAscii(c);
    }
    if (code == "zh") {
        language = TLanguage::Chinese;
        return true;
    }
    if (code == "en") {
        language = TLanguage::English;
        return true;
    }
    return false;
}

} // namespace bk
