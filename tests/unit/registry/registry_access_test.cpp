// The registry class on the real (or in-memory) registry: opening keys, values, names, deletes.
#include "platform/registry.h"
#include "scratch_registry_key.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bk {
namespace {

// The scratch key and the seeded tree share this base path.
const std::string kAccessBase = "Software\\Bokarin Test\\Access";

class RegistryAccess : public testing::Test {
protected:
    // scratch_ is built before the constructor body runs, so seeding happens after it; OpenKey
    // with true creates Outer and Inner as needed.
    RegistryAccess() : scratch_(kAccessBase) {
        TRegistry seed;
        EXPECT_TRUE(seed.OpenKey(kAccessBase + "\\Outer\\Inner", true));
        seed.WriteString("text", "C:\\Delphi7\\");
        seed.WriteExpandString("expand", "%SystemRoot%");
        seed.WriteInteger("number", -2);
        seed.WriteBinaryData("blob", "\x01\x02\x03", 3);
        // The multi-string holds "a", "b" and a closing empty string, so the length 5 must be
        // given; a plain literal would stop at the first NUL.
        seed.WriteRawValue("multi", {kRegMultiSz, std::string("a\0b\0\0", 5)});
        seed.WriteString("", "default");
    }
    test::ScratchRegistryKey scratch_;
};

// A failed OpenKey leaves the previously open key and its path in place.
TEST_F(RegistryAccess, OpenNeverCreatingFailsForAMissingKeyAndKeepsTheOpenOne) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kAccessBase + "\\Outer", false));
    EXPECT_FALSE(registry.OpenKey("Missing", false));
    EXPECT_TRUE(registry.HasCurrentKey());
    EXPECT_EQ(registry.CurrentPath(), kAccessBase + "\\Outer");
    EXPECT_FALSE(registry.KeyExists(kAccessBase + "\\Outer\\Missing"));

    // Relative to the open key, and below the root with a leading backslash.
    EXPECT_TRUE(registry.KeyExists("Inner"));
    // Without a leading backslash the path is looked up below the open key, so the full base path
    // is not found under Outer; with the backslash it is taken from the root.
    EXPECT_FALSE(registry.KeyExists(kAccessBase));
    EXPECT_TRUE(registry.KeyExists("\\" + kAccessBase));
    EXPECT_EQ(registry.CurrentPath(), kAccessBase + "\\Outer");
    ASSERT_TRUE(registry.OpenKey("Inner", false));
    EXPECT_EQ(registry.CurrentPath(), kAccessBase + "\\Outer\\Inner");
    // Value names match regardless of case: "TEXT" reads the value written as "text".
    EXPECT_EQ(registry.ReadString("TEXT"), "C:\\Delphi7\\");

    registry.CloseKey();
    EXPECT_FALSE(registry.HasCurrentKey());
    // Once closed there is no key for a relative path to start from, so "Inner" no longer opens.
    EXPECT_FALSE(registry.OpenKey("Inner", false));
    // Key names match whatever their letter case.
    EXPECT_TRUE(registry.OpenKey(kAccessBase + "\\OUTER\\inner", false));
}

TEST_F(RegistryAccess, ReadsEveryTypeAndRefusesTheWrongOne) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kAccessBase + "\\Outer\\Inner", false));
    EXPECT_EQ(registry.GetDataType("text"), TRegDataType::rdString);
    EXPECT_EQ(registry.GetDataType("expand"), TRegDataType::rdExpandString);
    EXPECT_EQ(registry.GetDataType("number"), TRegDataType::rdInteger);
    EXPECT_EQ(registry.GetDataType("blob"), TRegDataType::rdBinary);
    // A multi-string has no TRegDataType of its own and reports rdUnknown, the same as a missing
    // value.
    EXPECT_EQ(registry.GetDataType("multi"), TRegDataType::rdUnknown);
    EXPECT_EQ(registry.GetDataType("missing"), TRegDataType::rdUnknown);

    EXPECT_EQ(registry.ReadString("expand"), "%SystemRoot%");
    EXPECT_EQ(registry.ReadString(""), "default");
    // A missing value reads as an empty string, while a value of the wrong type throws.
    EXPECT_EQ(registry.ReadString("missing"), "");
    EXPECT_THROW(registry.ReadString("number"), ERegistryException);
    EXPECT_EQ(registry.ReadInteger("number"), -2);
    EXPECT_THROW(registry.ReadInteger("text"), ERegistryException);

    EXPECT_EQ(registry.GetDataSize("blob"), 3);
    // A missing value reports size -1 rather than 0.
    EXPECT_EQ(registry.GetDataSize("missing"), -1);
    char buffer[8] = {};
    EXPECT_EQ(registry.ReadBinaryData("blob", buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "\x01\x02\x03");
    // A buffer smaller than the value throws instead of truncating; a string value throws even
    // when the buffer has room.
    EXPECT_THROW(registry.ReadBinaryData("blob", buffer, 2), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("text", buffer, 8), ERegistryException);
    EXPECT_EQ(registry.ReadBinaryData("multi", buffer, 8), 5); // an unknown type reads as bytes

    // ReadRawValue keeps the raw type code and bytes, returning false for a missing value.
    RegValue raw;
    ASSERT_TRUE(registry.ReadRawValue("multi", raw));
    EXPECT_EQ(raw.type, kRegMultiSz);
    EXPECT_EQ(raw.data, std::string("a\0b\0\0", 5));
    EXPECT_FALSE(registry.ReadRawValue("missing", raw));
}

TEST_F(RegistryAccess, ListsNamesOnlyOfAnOpenKey) {
    TRegistry registry;
    // Seeded with "stale" to show the list is cleared even when no key is open.
    std::vector<std::string> names{"stale"};
    registry.GetValueNames(names);
    EXPECT_TRUE(names.empty());

    ASSERT_TRUE(registry.OpenKey(kAccessBase + "\\Outer\\Inner", false));
    registry.GetValueNames(names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "blob", "expand", "multi", "number", "text"}));

    // The leading backslash moves from Inner straight to the base; GetKeyNames lists only direct
    // children, and the base holds no values.
    ASSERT_TRUE(registry.OpenKey("\\" + kAccessBase, false));
    registry.GetKeyNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Outer"});
    registry.GetValueNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryAccess, DeleteKeyRemovesTheWholeTree) {
    TRegistry registry;
    EXPECT_TRUE(registry.DeleteKey(kAccessBase + "\\Outer"));
    EXPECT_FALSE(registry.KeyExists(kAccessBase + "\\Outer\\Inner"));
    EXPECT_FALSE(registry.KeyExists(kAccessBase + "\\Outer"));
    EXPECT_TRUE(registry.KeyExists(kAccessBase));
    // Deleting again returns false because the key is already gone.
    EXPECT_FALSE(registry.DeleteKey(kAccessBase + "\\Outer"));
}

} // namespace
} // namespace bk
