// A killed extraction's temporary files are found by their exact form and removed; nothing else.
#include "app/backup/extraction_leftovers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// The cases pin the accepted form: BKZ, then one to four hex digits, then .TMP, in either case. No
// digits, five digits, a non-hex G, any prefix or suffix, or another letter fails.
TEST(ExtractionLeftovers, OnlyTheExtractionsOwnNamesAreLeftovers) {
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"BKZ1.TMP", true},      {"BKZFFFF.TMP", true},   {"bkz1a2b.tmp", true}, // Wine's case
        {"BKZ.TMP", false},      {"BKZ12345.TMP", false}, {"BKZ1G.TMP", false},
        {"BKZ1.TMP.bpl", false}, {"BKR1.TMP", false},     {"xBKZ1.TMP", false},
        {"BKZ1.TM", false},      {"BKZ1-TMP", false},     {"Package.bpl", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExtractionLeftoverName(c.name), c.leftover) << c.name;
    }
}

TEST(ExtractionLeftovers, RemovesThemReadOnlyOnesTooAndLeavesEveryOtherFile) {
    test::ScratchFolder scratch;
    // The function is given the system spelling with a trailing backslash, while the files
    // themselves are made through the scratch folder's host path.
    const std::string folder = scratch.SystemPath("Bpl") + "\\";
    fs::create_directories(scratch.Path() / "Bpl");
    for (const char* name : {"BKZ1A.TMP", "bkz2.tmp", "BKZ12345.TMP", "A.bpl", "BKZ.TMP"}) {
        test::WriteFile(scratch.Path() / "Bpl" / name, name);
    }
    // Taking owner write away makes this leftover read-only, so the test shows that such a file is
    // still removed.
    fs::permissions(scratch.Path() / "Bpl" / "BKZ1A.TMP", fs::perms::owner_write,
                    fs::perm_options::remove);
    // Of the five names only BKZ1A.TMP and bkz2.tmp have the leftover form, hence two removed.
    // BKZ12345.TMP has five digits and BKZ.TMP none.
    const std::vector<std::string> removed = RemoveExtractionLeftovers(folder);
    EXPECT_EQ(removed.size(), 2u);
    for (const char* gone : {"BKZ1A.TMP", "bkz2.tmp"}) {
        EXPECT_FALSE(fs::exists(scratch.Path() / "Bpl" / gone)) << gone;
    }
    for (const char* kept : {"BKZ12345.TMP", "A.bpl", "BKZ.TMP"}) {
        EXPECT_TRUE(fs::exists(scratch.Path() / "Bpl" / kept)) << kept;
    }
}

} // namespace
} // namespace bk
