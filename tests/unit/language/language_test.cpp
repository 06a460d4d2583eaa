// The two-language table and the filling in of its placeholders.
#include "language/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bk {
namespace {

// Restores the language the other tests of the program expect.
class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentLanguage(TLanguage::Chinese); }
};

TEST(PlaceholderSet, TakesOneToNineAndRefusesAnyOtherBrace) {
    struct Case {
        const char* text;
        int set;
    };
    const Case cases[] = {
        {"plain", 0},    {"{1}：{2}", 0b110}, {"{2} {1} {2}", 0b110},
        {"{9}", 1 << 9}, {"{0}", -1},         {"{10}", -1},
        {"{1", -1},      {"a}", -1},          {"{x}", -1},
        {"{1}{", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceholderSet(c.text), c.set) << c.text;
    }
}

// Every code page holds ASCII: an English console (1252, 437) shows no '?' for it.
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> marks) {
    for (std::string_view mark : marks) {
        if (text.substr(0, mark.size()) == mark) {
            return true;
        }
    }
    return false;
}

bool EndsWithAny(std::string_view text, std::initializer_list<std::string_view> marks) {
    for (std::string_view mark : marks) {
        if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
            return true;
        }
    }
    return false;
}

// Every text has both forms with the same placeholders (the constructor refuses any other at
// compile time; this holds the table to it as the program sees it), the English one in ASCII,
// which every code page has, and none is half a sentence that code glues a name to:
// such a text starts with the separator after a name or ends with the quote before one.
TEST(TextTable, EveryTextIsWholeInBothLanguages) {
    std::set<std::string_view> names;
    ASSERT_GT(AllTexts().size(), 100u);
    for (const TTextRow& row : AllTexts()) {
        const std::string_view chinese = row.text.In(TLanguage::Chinese);
        const std::string_view english = row.text.In(TLanguage::English);
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        EXPECT_FALSE(chinese.empty());
        EXPECT_FALSE(english.empty());
        EXPECT_GE(PlaceholderSet(chinese), 0);
        EXPECT_EQ(PlaceholderSet(chinese), PlaceholderSet(english));
        EXPECT_TRUE(IsAscii(english)) << english;
        EXPECT_FALSE(EndsWithAny(row.name, {"Before", "After"}));
        // What joins the items of a list is the one kind of text that is all separator.
        if (EndsWithAny(row.name, {"Join"})) {
            continue;
        }
        EXPECT_FALSE(StartsWithAny(chinese, {"：", "，", "；", "”", "）"})) << chinese;
        EXPECT_FALSE(EndsWithAny(chinese, {"“", "（"})) << chinese;
        EXPECT_FALSE(StartsWithAny(english, {":", ",", ";", ")"})) << english;
        EXPECT_FALSE(EndsWithAny(english, {" \"", "("})) << english;
    }
}

TEST_F(LanguageTest, FormatFillsEachPlaceholderInTheRunsLanguage) {
    constexpr TText text{"{1}的版本号“{2}”", "{1}: version \"{2}\""};
    EXPECT_EQ(Format(text, "Delphi 7", "7.0"), "Delphi 7的版本号“7.0”");
    SetCurrentLanguage(TLanguage::English);
    EXPECT_EQ(Format(text, "Delphi 7", "7.0"), "Delphi 7: version \"7.0\"");
    EXPECT_STREQ(Text(texts::kBtnBackup), "Back up");
    SetCurrentLanguage(TLanguage::Chinese);
    EXPECT_STREQ(Text(texts::kBtnBackup), "备份");
}

TEST_F(LanguageTest, FormatTakesArgumentsInAnyOrderAndReadsNoneAgain) {
    constexpr TText swapped{"{2}，{1}，{2}", "{1} then {2}"};
    EXPECT_EQ(Format(swapped, "a", "b"), "b，a，b");
    // A name holding a placeholder's form stays as it is.
    EXPECT_EQ(Format(swapped, "{2}", "x"), "x，{2}，x");
    // A placeholder without its argument is left as written, not read past the arguments.
    EXPECT_EQ(Format(swapped, "a"), "{2}，a，{2}");
}

TEST(LanguageFromName, KnowsChineseAndEnglishByTheirCodes) {
    struct Case {
        const char* name;
        bool known;
        TLanguage language;
    };
    const Case cases[] = {
        {"zh", true, TLanguage::Chinese},          {"ZH", true, TLanguage::Chinese},
        {"zh_CN.UTF-8", true, TLanguage::Chinese}, {"zh-TW", true, TLanguage::Chinese},
        {"en", true, TLanguage::English},          {"En_US.UTF-8", true, TLanguage::English},
        {"", false, TLanguage::Chinese},           {"de", false, TLanguage::Chinese},
        {"zhx", false, TLanguage::Chinese},        {"english", false, TLanguage::Chinese},
    };
    for (const Case& c : cases) {
        TLanguage language = TLanguage::Chinese;
        EXPECT_EQ(LanguageFromName(c.name, language), c.known) << c.name;
        EXPECT_EQ(language, c.language) << c.name;
    }
}

} // namespace
} // namespace bk
