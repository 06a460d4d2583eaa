// The read-back check of an import: a file imported as it is matches, and every kind of change
// made to the registry afterwards is found and names its key. Natively against the in-memory
// registry, under Wine against the real one, with the real registry editor.
#include "platform/reg_import.h"
#include "platform/registry.h"
#include "registry/reg_file_check.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace bk {
namespace {

const std::string kCheckBase = "Software\\BokarinTestCheck";
const std::string kCheckHead = "HKEY_CURRENT_USER\\" + kCheckBase;

// Fresh is deleted and written again (its subkey path spelled in another letter case), Plain
// only written to, Gone only deleted, Parent deleted and made again by a key written below it,
// Tree\Leaf written and then deleted with Tree. "~" stands for kCheckHead.
const char kFile[] = "REGEDIT4\r\n"
                     "\r\n"
                     "[-~\\Fresh]\r\n"
                     "\r\n"
                     "[~\\Fresh]\r\n"
                     "\"s\"=\"text\"\r\n"
                     "\"n\"=dword:0000002a\r\n"
                     "@=\"default\"\r\n"
                     "\r\n"
                     "[~\\FRESH\\Deep\\Leaf]\r\n"
                     "\"bin\"=hex:01,02,ff\r\n"
                     "\"multi\"=hex(7):61,00,00\r\n"
                     "\r\n"
                     "[~\\Plain]\r\n"
                     "\"s\"=\"new\"\r\n"
                     "\"stale\"=-\r\n"
                     "\r\n"
                     "[-~\\Gone]\r\n"
                     "\r\n"
                     "[-~\\Parent]\r\n"
                     "\r\n"
                     "[~\\Parent\\Child]\r\n"
                     "\"c\"=\"d\"\r\n"
                     "\r\n"
                     "[~\\Tree\\Leaf]\r\n"
                     "\"a\"=\"b\"\r\n"
                     "\r\n"
                     "[-~\\Tree]\r\n";

std::string FileText() {
    std::string text;
    for (const char* c = kFile; *c != '\0'; ++c) {
        text += *c == '~' ? kCheckHead : std::string(1, *c);
    }
    return text;
}

// What the registry holds before the import: values and keys the file has to replace or drop.
void Seed() {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kCheckBase + "\\Fresh\\Old Sub", true));
    ASSERT_TRUE(registry.OpenKey("\\" + kCheckBase + "\\Fresh", true));
    registry.WriteString("old", "x");
    ASSERT_TRUE(registry.OpenKey("\\" + kCheckBase + "\\Plain", true));
    registry.WriteString("s", "old");
    registry.WriteString("stale", "x");
    registry.WriteString("extra", "kept");
    ASSERT_TRUE(registry.OpenKey("\\" + kCheckBase + "\\Gone", true));
    registry.WriteString("v", "x");
    ASSERT_TRUE(registry.OpenKey("\\" + kCheckBase + "\\Parent", true));
    registry.WriteString("old", "x");
}

class RegFileCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Seed());
        test::WriteFile(folder_.Path() / "in.reg", FileText());
        const RunResult result = ImportRegFile(File(), 120000);
        ASSERT_EQ(result.status, RunStatus::Done) << "exit code " << result.exitCode;
    }

    std::string File() const { return folder_.SystemPath("in.reg"); }

    // The keys that mismatch, each with its problem.
    std::vector<TRegKeyMismatch> Mismatches() const {
        const auto mismatches = RegFileMismatches(File());
        EXPECT_TRUE(mismatches.has_value());
        return mismatches.value_or(std::vector<TRegKeyMismatch>{});
    }

    test::ScratchRegistryKey scratch_{kCheckBase};
    test::ScratchFolder folder_;
};

TEST_F(RegFileCheck, AFileImportedAsItIsMatches) {
    EXPECT_TRUE(Mismatches().empty());
}

TEST_F(RegFileCheck, EveryChangeAfterTheImportNamesItsKey) {
    struct Case {
        const char* what;
        std::function<void(TRegistry&)> change;
        std::vector<std::string> keys; // relative to kCheckHead, in the file's order
        const char* problem;           // of the first key
    };
    auto open = [](TRegistry& registry, const std::string& key) {
        ASSERT_TRUE(registry.OpenKey("\\" + kCheckBase + "\\" + key, false));
    };
    const Case cases[] = {
        {"a changed value",
         [&](TRegistry& r) { open(r, "Plain"), r.WriteString("s", "other"); },
         {"\\Plain"},
         "value \"s\" differs"},
        {"a changed type",
         [&](TRegistry& r) { open(r, "Fresh\\Deep\\Leaf"), r.WriteString("bin", "\x01\x02"); },
         {"\\FRESH\\Deep\\Leaf"},
         "value \"bin\" has type 1, the file gives 3"},
        {"a missing value",
         [&](TRegistry& r) { open(r, "Fresh"), r.DeleteValue("n"); },
         {"\\Fresh"},
         "value \"n\" missing"},
        {"a missing default value",
         [&](TRegistry& r) { open(r, "Fresh"), r.DeleteValue(""); },
         {"\\Fresh"},
         "default value missing"},
        {"an extra value in a deleted and recreated key",
         [&](TRegistry& r) { open(r, "Fresh"), r.WriteString("old", "x"); },
         {"\\Fresh"},
         "value \"old\" not in the file"},
        {"an extra subkey of a deleted and recreated key",
         [&](TRegistry& r) { ASSERT_TRUE(r.OpenKey(kCheckBase + "\\Fresh\\Old Sub", true)); },
         {"\\Fresh"},
         "subkey \"Old Sub\" not in the file"},
        {"a value the file deletes, back",
         [&](TRegistry& r) { open(r, "Plain"), r.WriteString("stale", "x"); },
         {"\\Plain"},
         "value \"stale\" still there"},
        {"a deleted key, back",
         [&](TRegistry& r) { ASSERT_TRUE(r.OpenKey(kCheckBase + "\\Gone", true)); },
         {"\\Gone"},
         "key still there"},
        {"an extra value in a key deleted and made again below",
         [&](TRegistry& r) { open(r, "Parent"), r.WriteString("old", "x"); },
         {"\\Parent"},
         "value \"old\" not in the file"},
        {"a key written and then deleted from above, back",
         [&](TRegistry& r) { ASSERT_TRUE(r.OpenKey(kCheckBase + "\\Tree\\Leaf", true)); },
         {"\\Tree\\Leaf", "\\Tree"},
         "key still there"},
        {"a missing key",
         [&](TRegistry& r) { ASSERT_TRUE(r.DeleteKey(kCheckBase + "\\Fresh\\Deep")); },
         {"\\FRESH\\Deep\\Leaf"},
         "key missing"},
        {"two keys changed",
         [&](TRegistry& r) {
             open(r, "Plain"), r.DeleteValue("s");
             open(r, "Fresh"), r.WriteInteger("n", 43);
         },
         {"\\Fresh", "\\Plain"},
         "value \"n\" differs"},
        // Values the file does not name in a key it does not delete are none of its business.
        {"an extra value in a key only written to",
         [&](TRegistry& r) { open(r, "Plain"), r.WriteString("other", "y"); },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            test::ScratchRegistryKey fresh(kCheckBase);
            ASSERT_NO_FATAL_FAILURE(Seed());
            ASSERT_EQ(ImportRegFile(File(), 120000).status, RunStatus::Done);
            ASSERT_TRUE(Mismatches().empty());
            TRegistry registry;
            c.change(registry);
            const std::vector<TRegKeyMismatch> mismatches = Mismatches();
            ASSERT_EQ(mismatches.size(), c.keys.size());
            for (size_t i = 0; i < c.keys.size(); ++i) {
                EXPECT_EQ(mismatches[i].key, kCheckHead + c.keys[i]);
            }
            if (!mismatches.empty()) {
                EXPECT_EQ(mismatches[0].problem, c.problem);
            }
        }
    }
}

TEST_F(RegFileCheck, NoCheckWithoutAReadableRegedit4File) {
    EXPECT_FALSE(RegFileMismatches(folder_.SystemPath("missing.reg")).has_value());
    test::WriteFile(folder_.Path() / "other.reg", "Windows Registry Editor Version 5.00\r\n");
    EXPECT_FALSE(RegFileMismatches(folder_.SystemPath("other.reg")).has_value());
}

} // namespace
} // namespace bk
