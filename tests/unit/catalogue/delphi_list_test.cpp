// The installation list: its order, look-up by name ignoring ASCII case, clearing.
#include "catalogue/delphi_list.h"
#include "platform/list_error.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

std::unique_ptr<TDelphiItem> Item(const std::string& name) {
    auto item = std::make_unique<TDelphiItem>();
    item->SetDelphiName(name);
    return item;
}

TEST(DelphiList, KeepsOrderAndFindsNamesIgnoringAsciiCase) {
    TDelphiList list;
    EXPECT_EQ(list.FindByName("Delphi 7"), nullptr);
    for (const char* name : {"Delphi 7", "Delphi 2007", "Delphi 2010", "Delphi XE"}) {
        list.Add(Item(name));
    }
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(0)->DelphiName(), "Delphi 7");
    EXPECT_EQ(list.Items(3)->DelphiName(), "Delphi XE");
    EXPECT_EQ(list.FindByName("delphi xe"), list.Items(3));
    EXPECT_EQ(list.FindByName("DELPHI 2010"), list.Items(2));
    EXPECT_EQ(list.FindByName("Delphi XE "), nullptr);
    EXPECT_EQ(list.FindByName("Delphi"), nullptr);
    EXPECT_THROW(list.Items(4), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
}

TEST(DelphiList, FirstMatchWinsAndOtherBytesMustBeEqual) {
    TDelphiList list;
    list.Add(Item("Delphi \xC4"));
    list.Add(Item("delphi \xE4"));
    list.Add(Item("DELPHI \xE4"));
    EXPECT_EQ(list.FindByName("Delphi \xE4"), list.Items(1));
    EXPECT_EQ(list.FindByName("Delphi \xC4"), list.Items(0));
}

TEST(DelphiList, ClearEmptiesTheListAndASecondClearDoesNothing) {
    TDelphiList list;
    for (int i = 0; i < 4; ++i) {
        list.Add(Item("Delphi " + std::to_string(i)));
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The records the list still holds at its end go with it (the sanitized build checks
    // that nothing leaks).
    list.Add(Item("Delphi XE"));
}

} // namespace
} // namespace bk
