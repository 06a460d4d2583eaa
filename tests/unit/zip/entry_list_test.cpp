// Entry lists: growth, index errors, duplicates, and the eight directory orders.
#include "platform/list_error.h"
#include "zip/object_list.h"
#include "zip/sorted_zip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace bk {
namespace {

// Runs the action and returns the EListError message, or "no error" when nothing is thrown; other
// exceptions pass through.
std::string ListErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const EListError& error) {
        return error.Message();
    }
    return "no error";
}

// Capacity grows from 0 to 4, 8 and 16, and from then on by 4 to 6 slots a step.
TEST(EntryList, CapacityGrowsBy4Then8ThenTheSquareRoot) {
    TObjectList list;
    // The same stack object is added 40 times, so the list must not own and delete it.
    list.OwnsItems = false;
    TObject item;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 40; ++i) {
        // Capacity is recorded only after an Add made while the list was full, which is when it
        // grows.
        if (list.Count() == list.Capacity()) {
            list.Add(&item);
            capacities.push_back(list.Capacity());
        } else {
            list.Add(&item);
        }
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 16, 20, 24, 29, 34, 40}));
}

TEST(EntryList, IndexErrorsNameTheIndex) {
    TObjectList list;
    list.Add(new TObject);
    list.Add(new TObject);
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {"Get past the end", [&] { list.Get(2); }, "List index out of bounds (2)"},
        {"Get negative", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
        {"Put past the end", [&] { list.Put(2, nullptr); }, "List index out of bounds (2)"},
        {"Insert past count", [&] { list.Insert(3, nullptr); }, "List index out of bounds (3)"},
        {"capacity below count", [&] { list.SetCapacity(1); }, "List index out of bounds (1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListErrorText(c.action), c.message) << c.name;
    }
    TObjectList empty;
    EXPECT_EQ(ListErrorText([&] { empty.Get(0); }), "List index out of bounds (0)");
    // The failed calls left both items in place.
    EXPECT_EQ(list.Count(), 2);
}

TEST(EntryList, InsertPutIndexOfAndOwnership) {
    int freed = 0;
    // Counts destructions through a reference to freed.
    struct Counted : TObject {
        explicit Counted(int& counter) : counter_(counter) {}
        ~Counted() override { ++counter_; }
        std::string ClassName() const override { return "Counted"; }
        int& counter_;
    };
    {
        TObjectList list;
        auto* a = new Counted(freed);
        auto* b = new Counted(freed);
        auto* c = new Counted(freed);
        list.Add(a);
        list.Add(c);
        list.Insert(1, b);
        // The count is 3 here, so index 3 appends, giving a, b, c, new.
        list.Insert(3, new Counted(freed)); // at count: appends
        EXPECT_EQ(list.IndexOf(b), 1);
        EXPECT_EQ(list.Get(2), c);
        Counted stranger(freed);
        EXPECT_EQ(list.IndexOf(&stranger), -1);
        // Kept so the test can free the item Put drops.
        auto* replaced = list.Get(3);
        list.Put(3, nullptr); // the old item is not freed by Put
        EXPECT_EQ(freed, 0);
        delete replaced;
        EXPECT_EQ(freed, 1);
    }
    EXPECT_EQ(freed, 5); // a, b, c freed by the list; the stranger by its scope
}

// Builds a header with date 0x21 and zero sizes unless given; the caller owns it until release()
// hands it to a list.
std::unique_ptr<TZipHeaderInfo> Entry(const std::string& dir, const std::string& name,
                                      uint64_t offset, uint32_t date = 0x21, uint64_t packed = 0,
                                      uint64_t size = 0) {
    auto e = std::make_unique<TZipHeaderInfo>();
    e->SetDirectory(dir);
    e->SetFileName(name);
    e->SetLocalHeaderOffset(offset);
    e->FileDateTime = date;
    e->SetCompressedSize(packed);
    e->SetUncompressedSize(size);
    return e;
}

TEST(EntryList, DirectoryRefusesASecondHeaderForTheSameLocalHeader) {
    // With dupError an entry whose local header offset is already present raises, even under
    // another name; here the two stored entries come out as a (offset 0) then b (offset 100).
    TSortedZip directory(dupError);
    directory.Add(Entry("", "b", 100).release());
    directory.Add(Entry("", "a", 0).release());
    // Held in a unique_ptr because the directory does not take a refused entry.
    auto duplicate = Entry("", "c", 100);
    EXPECT_EQ(ListErrorText([&] { directory.Add(duplicate.get()); }), "Duplicate Object index");
    ASSERT_EQ(directory.Count(), 2);
    EXPECT_EQ(directory.Entry(0)->FileName(), "a");
    EXPECT_EQ(directory.Entry(1)->FileName(), "b");
    EXPECT_EQ(ListErrorText([&] { directory.Put(0, nullptr); }),
              "Cannot <Put> an Object in a sorted list!");
    // IndexOf matches by key, so the duplicate finds b at index 1.
    EXPECT_EQ(directory.IndexOf(duplicate.get()), 1); // an equal key, not that reference

    // dupIgnore drops the second entry silently, and the unique_ptr still frees it.
    TSortedZip ignoring(dupIgnore);
    ignoring.Add(Entry("", "b", 100).release());
    auto ignored = Entry("", "c", 100);
    ignoring.Add(ignored.get()); // stays with the caller
    EXPECT_EQ(ignoring.Count(), 1);
}

struct OrderCase {
    const char* name;
    TZipSortMode mode;
    const char* expected; // file names in view order
};

std::ostream& operator<<(std::ostream& os, const OrderCase& c) {
    return os << c.name;
}

class EntryListOrder : public testing::TestWithParam<OrderCase> {};

// Added in this order; A and a differ in case only, D1/D2 share a date, sizes tie pairwise.
TEST_P(EntryListOrder, ViewsFollowTheModeAndItsTieRule) {
    // The two dates differ only in the year field at bit 25, newer by one year; month and day are
    // the same.
    const uint32_t older = (40u << 25) | (1u << 21) | (1u << 16);
    const uint32_t newer = (41u << 25) | (1u << 21) | (1u << 16);
    TSortedZip directory(dupError);
    // The rates follow packed * 100 / size, so d gives 10 * 100 / 1000 = 1.
    directory.Add(Entry("x\\", "A", 0, older, 50, 100).release());    // rate 50
    directory.Add(Entry("", "b", 10, newer, 90, 100).release());      // rate 90
    directory.Add(Entry("x\\", "a", 20, older, 50, 100).release());   // rate 50
    directory.Add(Entry("y\\", "c", 30, 0x00210000, 0, 0).release()); // rate 0, bad date
    directory.Add(Entry("", "d", 40, newer, 10, 1000).release());     // rate 1

    // The view borrows the directory's entries without owning them; SortMode is set before adding,
    // so each Add places the entry by that mode.
    TSortedZip view(dupAccept);
    view.OwnsItems = false;
    view.SortMode = GetParam().mode;
    for (int32_t i = 0; i < directory.Count(); ++i) {
        view.Add(directory.Entry(i));
    }
    std::string order;
    for (int32_t i = 0; i < view.Count(); ++i) {
        order += view.Entry(i)->FileName();
    }
    EXPECT_EQ(order, GetParam().expected);
}

// The view receives entries in directory order A, b, a, c, d, as the by-none row shows; by name
// compares directory and file name, so root entries b and d come first, and a, added after A,
// precedes it.
const OrderCase kOrders[] = {
    // Equal keys: the one added later comes first.
    {"by name", ByName, "bdaAc"},
    {"by file name", ByFileName, "aAbcd"},
    {"by directory", ByDirectoryName, "dbaAc"},
    // Newest first; equal dates keep directory order; a date that is not one counts as 0.
    {"by date", ByDate, "bdAac"},
    {"by compressed size", ByCompressedSize, "bAadc"},
    {"by size", ByUnCompressedSize, "dAbac"},
    {"by rate", ByRate, "baAdc"},
    {"by none", ByNone, "Abacd"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntryListOrder, testing::ValuesIn(kOrders));

// Only ASCII letters are case-folded: bytes above 0x7F compare as they are.
TEST(EntryList, CompareTextFoldsOnlyAsciiLetters) {
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "abcd"), 0);
    // Unequal letters give exactly -1 here, while a shorter prefix is checked only for its sign.
    EXPECT_EQ(CompareText("a", "b"), -1);
    EXPECT_NE(CompareText("\xE9", "\xC9"), 0);
}

} // namespace
} // namespace bk
