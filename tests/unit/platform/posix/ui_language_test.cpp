// The user's interface language from the locale variables, in the C library's order.
#include "platform/environment.h"
#include "platform/ui_language.h"

#include <gtest/gtest.h>

#include <string>

namespace bk {
namespace {

TEST(UserInterfaceIsChinese, TheFirstSetLocaleVariableDecides) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Each variable's value is saved first and put back after all cases. An empty saved value is
    // restored as unset, whether the variable was unset or set to the empty string.
    std::string saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = GetEnvVariable(names[i]);
    }
    struct Case {
        const char* values[3]; // LC_ALL, LC_MESSAGES, LANG; null: unset
        bool chinese;
    };
    // In the second row, LC_ALL is set to a non-Chinese locale, so it decides false even though
    // both later variables are Chinese. In the third row, an empty LC_ALL is passed over, so
    // LC_MESSAGES decides.
    const Case cases[] = {
        {{"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, true},
        {{"C.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, false},
        {{"", "zh_TW.UTF-8", "en_US.UTF-8"}, true},
        {{nullptr, nullptr, "zh_CN.GB18030"}, true},
        {{nullptr, nullptr, "de_DE.UTF-8"}, false},
        {{nullptr, nullptr, nullptr}, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            if (c.values[i] == nullptr) {
                UnsetEnvVariable(names[i]);
            } else {
                SetEnvVariable(names[i], c.values[i]);
            }
        }
        // The message shows all three values, with "-" for an unset one, so a failing row can be
        // identified.
        EXPECT_EQ(UserInterfaceIsChinese(), c.chinese)
            << (c.values[0] ? c.values[0] : "-") << " " << (c.values[1] ? c.values[1] : "-") << " "
            << (c.values[2] ? c.values[2] : "-");
    }
    // EXPECT_EQ failures do not stop the test, so this restore runs after every case.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].empty()) {
            UnsetEnvVariable(names[i]);
        } else {
            SetEnvVariable(names[i], saved[i]);
        }
    }
}

} // namespace
} // namespace bk
