// The table of texts as a whole, for the check that every text speaks both languages alike.
#include "language/texts.h"

namespace bk {

namespace {

constexpr TTextRow kRows[] = {
#define BK_TEXT(name, chinese, english) {#name, texts::name},
#include "language/texts.inc"
#undef BK_TEXT
};

} // namespace

std::span<const TTextRow> AllTexts() {
    return kRows;
}

} // namespace bk
