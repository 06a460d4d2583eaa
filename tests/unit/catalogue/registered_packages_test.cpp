// Which registered packages this machine lacks: names expanded as the IDE expands them, for the
// 32-bit and the 64-bit IDE, against real files.
#include "catalogue/registered_packages.h"
#include "platform/documents_folders.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bk {
namespace {

namespace fs = std::filesystem;

// Lies below the key that key_ holds, so every key these tests write sits under that one scratch
// key.
const char kVersionKey[] = "Software\\BokarinTest\\Registered\\37.0";

// Picks the version row by its display name. If DelphiVersions() has no such row it throws, and
// SetUp fails before any test body runs.
const TDelphiVersion& Florence() {
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (std::string(version.delphiName) == "Delphi 13 Florence") {
            return version;
        }
    }
    throw std::logic_error("no Delphi 13 Florence row");
}

class RegisteredPackages : public testing::Test {
protected:
    // PUBLIC is pointed into the scratch folder before the common documents folder is read two
    // lines below.
    void SetUp() override {
        SetEnvVariable("PUBLIC", scratch_.SystemPath("Public"));
        // root_ and common_ end in a backslash, so the relative names appended to them below join
        // without one.
        root_ = scratch_.SystemPath("Studio\\37.0") + "\\";
        common_ = CommonDocumentsFolder() + "\\Embarcadero\\Studio\\37.0\\";
        item_.SetAppPath(root_ + "bin\\bds.exe");
        item_.SetVersionKey(kVersionKey);
        item_.SetKnownPackagesKey(std::string(kVersionKey) + "\\Known Packages");
        item_.SetBplPath64(common_ + "Bpl\\Win64\\");
        item_.SetVersionRow(&Florence());
        // Four files of two bytes each. The two dxCore builds lie under different roots and
        // platform folders, so a wrong variable or a wrong $(Platform) shows up as a missing file.
        for (const std::string& file :
             {root_ + "bin\\dclpresent.bpl", common_ + "Bpl\\Here.bpl",
              scratch_.SystemPath("DevEx") + "\\Bpl\\Win32\\dxCore.bpl",
              scratch_.SystemPath("DevEx64") + "\\Bpl\\Win64\\dxCore.bpl"}) {
            // The folders are made first, because each file goes into a folder that does not exist
            // yet.
            fs::create_directories(test::ToHostPath(file).parent_path());
            test::WriteFile(test::ToHostPath(file), "MZ");
        }
        // The 32-bit and 64-bit IDEs get different DEVEXPRESS values. Each one leads only to the
        // dxCore build of its own platform.
        Write("Environment Variables", "DEVEXPRESS", scratch_.SystemPath("DevEx"));
        Write("Environment Variables x64", "DEVEXPRESS", scratch_.SystemPath("DevEx64"));
    }

    // Opens the key, creating it if needed. A failed ASSERT ends only this helper, not the test
    // that called it.
    void Write(const std::string& subkey, const std::string& name, const std::string& value) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(std::string(kVersionKey) + "\\" + subkey, true));
        registry.WriteString(name, value);
    }

    test::ScratchFolder scratch_;
    test::ScratchRegistryKey key_{"Software\\BokarinTest\\Registered"};
    std::string root_, common_;
    TDelphiItem item_;
};

// Each file that is not there is named in registry order. An unexpandable name is kept as written,
// and a bare file name is skipped. For example, $(DEVEXPRESS)\Bpl\$(Platform) becomes
// DevEx\Bpl\Win32, which exists.
TEST_F(RegisteredPackages, NamesEveryRegisteredFileThatIsNotHereExpanded) {
    const std::vector<std::string> registered = {
        root_ + "bin\\dclpresent.bpl",                 // there
        root_ + "bin\\dclgone.bpl",                    // not there
        "$(BDS)\\bin\\dclpresent.bpl",                 // the IDE's own folder
        "$(BDSCOMMONDIR)\\Bpl\\Here.bpl",              // the shared documents folder
        "$(BDSCOMMONDIR)\\Bpl\\Vendor.bpl",            // not there: named expanded
        "$(DEVEXPRESS)\\Bpl\\$(Platform)\\dxCore.bpl", // the user's variable, the IDE's platform
        "$(NOSUCHVAR)\\x.bpl",                         // cannot be expanded: the IDE cannot load it
        "dclusr.bpl", // found along the DLL search path: not judged
    };
    EXPECT_EQ(MissingPackageFiles(item_, registered, TPlatform::Win32),
              (std::vector<std::string>{root_ + "bin\\dclgone.bpl", common_ + "Bpl\\Vendor.bpl",
                                        "$(NOSUCHVAR)\\x.bpl"}));
}

// With its own variables, the 64-bit IDE expands the name to DevEx64\Bpl\Win64\dxCore.bpl, which
// exists.
TEST_F(RegisteredPackages, TheSixtyFourBitIdeUsesItsOwnVariablesAndPlatform) {
    const std::vector<std::string> registered = {"$(DEVEXPRESS)\\Bpl\\$(Platform)\\dxCore.bpl"};
    EXPECT_TRUE(MissingPackageFiles(item_, registered, TPlatform::Win64).empty());
    // Without variables of its own it takes the 32-bit IDE's, which name no Win64 build.
    TRegistry().DeleteKey(std::string(kVersionKey) + "\\Environment Variables x64");
    EXPECT_EQ(
        MissingPackageFiles(item_, registered, TPlatform::Win64),
        (std::vector<std::string>{scratch_.SystemPath("DevEx") + "\\Bpl\\Win64\\dxCore.bpl"}));
}

// Known Packages values are named by the package path, and their data is the description. The
// 64-bit entry is written first, yet the result still lists the 32-bit entry first.
TEST_F(RegisteredPackages, BothListsAreReadFromTheRegistryThirtyTwoBitFirst) {
    Write("Known Packages x64", common_ + "Bpl\\Win64\\Gone64.bpl", "Gone, 64-bit");
    Write("Known Packages", "$(BDS)\\bin\\dclpresent.bpl", "There");
    Write("Known Packages", common_ + "Bpl\\Gone.bpl", "Gone");
    EXPECT_EQ(
        MissingRegisteredPackages(item_),
        (std::vector<std::string>{common_ + "Bpl\\Gone.bpl", common_ + "Bpl\\Win64\\Gone64.bpl"}));
}

} // namespace
} // namespace bk
