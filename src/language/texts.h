// The program's texts by name, each in both languages (the table is texts.inc).
#pragma once

#include "language/language.h"

#include <span>
#include <string_view>

namespace bk {

namespace texts {
#define BK_TEXT(name, chinese, english) inline constexpr TText name{chinese, english};
#include "language/texts.inc"
#undef BK_TEXT
} // namespace texts

// A row of the table: the text's name as written there, and the text.
struct TTextRow {
    std::string_view name;
    const TText& text;
};

// Every text of the table, in its order.
std::span<const TTextRow> AllTexts();

} // namespace bk
