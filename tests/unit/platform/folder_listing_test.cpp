// Folder listings: masks, the attribute filter, sizes and times of the entries.
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/folder_listing.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace bk {
namespace {

using test::ScratchFolder;

// Collects the names reported by First and Next while they return 0; any nonzero result ends the
// loop, so a First that fails gives an empty set.
std::set<std::string> ListNames(const std::string& pathAndMask, uint32_t filter) {
    std::set<std::string> names;
    FolderListing listing;
    for (int result = listing.First(pathAndMask, filter); result == 0; result = listing.Next()) {
        names.insert(listing.Entry().Name);
    }
    return names;
}

TEST(FolderListing, MasksAndTheAttributeFilter) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a.txt", "aaa");
    test::WriteFile(folder.Path() / "B.TXT", "b");
    test::WriteFile(folder.Path() / "readme", "r");
    test::WriteFile(folder.Path() / ".secret", "s");
    ASSERT_TRUE(FileSetAttr(folder.SystemPath(".secret"), faHidden));
    ASSERT_TRUE(CreateDir(folder.SystemPath("sub")));
    const std::string all = folder.SystemPath("*.*");

    // With faArchive alone, the hidden file and the folder are left out; adding faHidden brings
    // .secret in.
    EXPECT_EQ(ListNames(all, faArchive), (std::set<std::string>{"a.txt", "B.TXT", "readme"}));
    EXPECT_EQ(ListNames(all, faArchive | faHidden),
              (std::set<std::string>{"a.txt", "B.TXT", "readme", ".secret"}));
    // faDirectory adds folders, including "." and "..", but still not the hidden file.
    EXPECT_EQ(ListNames(all, faDirectory),
              (std::set<std::string>{".", "..", "a.txt", "B.TXT", "readme", "sub"}));
    // The mask *.txt also matches B.TXT, so matching ignores case; a filter of 0 still lists plain
    // files.
    EXPECT_EQ(ListNames(folder.SystemPath("*.txt"), 0), (std::set<std::string>{"a.txt", "B.TXT"}));
    EXPECT_EQ(ListNames(folder.SystemPath("a.txt"), 0), (std::set<std::string>{"a.txt"}));
    // A folder's own name as the mask, with filter 0, lists nothing.
    EXPECT_EQ(ListNames(folder.SystemPath("sub"), 0), (std::set<std::string>{}));

    FolderListing listing;
    // First returns nonzero for a missing folder and for a mask that matches nothing, and Next
    // after such a failure is nonzero too.
    EXPECT_NE(listing.First(folder.SystemPath("missing\\*.*"), faAnyFile), 0);
    EXPECT_NE(listing.First(folder.SystemPath("*.none"), faAnyFile), 0);
    EXPECT_NE(listing.Next(), 0);
}

TEST(FolderListing, EntryCarriesSizeAttributesAndTime) {
    ScratchFolder folder;
    const std::string path = folder.SystemPath("big.bin");
    const int64_t size = (int64_t{4} << 30) + 7; // above 4 GB: both halves of the size
    const uint32_t stamp =
        ((2010u - 1980u) << 25) | (3u << 21) | (9u << 16) | (8u << 11) | (7u << 5) | 3u;
    {
        ScopedFileHandle file(FileCreate(path));
        ASSERT_TRUE(file.IsValid());
        // The handle closes at the end of this block, before the date and attributes are set by
        // path.
        ASSERT_TRUE(FileSetSize(file.Get(), size));
    }
    ASSERT_TRUE(FileSetDate(path, stamp));
    ASSERT_TRUE(FileSetAttr(path, faReadOnly | faArchive));

    FolderListing listing;
    // Listing a full file path finds that one entry with its 64-bit size, packed time and
    // attributes; Next then finds nothing more.
    ASSERT_EQ(listing.First(path, faAnyFile), 0);
    EXPECT_EQ(listing.Entry().Name, "big.bin");
    EXPECT_EQ(listing.Entry().Size, size);
    EXPECT_EQ(listing.Entry().Time, stamp);
    EXPECT_EQ(listing.Entry().Attr & faAnyFile, faReadOnly | faArchive);
    EXPECT_NE(listing.Next(), 0);
    // The read-only bit is cleared again at the end of the test.
    FileSetAttr(path, faArchive);
}

TEST(FolderListing, ShortNamesAreEightDotThreeWhenThereAreAny) {
    ScratchFolder folder;
    test::WriteFile(folder.Path() / "a rather long file name.text", "x");
    FolderListing listing;
    ASSERT_EQ(listing.First(folder.SystemPath("a rather long file name.text"), faAnyFile), 0);
    const std::string& shortName = listing.Entry().ShortName;
    // A short name may be absent; when present it has at most eight characters before the dot, at
    // most twelve in all, and no spaces.
    if (!shortName.empty()) {
        const size_t dot = shortName.find('.');
        EXPECT_LE(dot == std::string::npos ? shortName.size() : dot, 8u) << shortName;
        EXPECT_LE(shortName.size(), 12u) << shortName;
        EXPECT_EQ(shortName.find(' '), std::string::npos) << shortName;
    }
}

} // namespace
} // namespace bk
