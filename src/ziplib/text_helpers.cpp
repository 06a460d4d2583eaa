// Text and number helpers.
#include "ziplib/text_helpers.h"

#include <cmath>

namespace bk {

bool ContainsWildcardChar(const std::string& text) {
    return text.find_first_of("*?<>|") != std::string::npos;
}

int PercentOf(int64_t part, int64_t whole) {
    if (whole <= 0) {
        return 0;
    }
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double percent =
        std::nearbyint(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
    if (percent >= 100.0) {
        return 100;
    }
    // A negative part is no progress at all.
    return percent <= 0.0 ? 0 : static_cast<int>(percent);
}

} // namespace bk
