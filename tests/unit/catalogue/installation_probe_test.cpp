// The installation probe against seeded registry keys: which Delphi versions it finds, and how.
#include "catalogue/installation_probe.h"
#include "platform/documents_folders.h"
#include "platform/environment.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// The four base keys the probe reads, and the custom ones the tests make. The tests seed them
// and remove them again; on a machine where one of them exists without the tests' mark (a real
// Delphi), the tests do not run.
const char* const kBaseKeys[] = {
    "Software\\Borland\\delphi",     "Software\\Borland\\BDS",
    "Software\\CodeGear\\BDS",       "Software\\Embarcadero\\BDS",
    "Software\\Embarcadero\\Demo",   "Software\\Embarcadero\\alpha",
    "Software\\Embarcadero\\Zeta",   "Software\\Embarcadero\\NoKnown",
    "Software\\CodeGear\\Mine",      "Software\\Borland\\Five",
    "Software\\Borland\\Rad",        "Software\\Borland\\Other",
    "Software\\Borland\\C++Builder", "Software\\Borland\\NoApp",
    "Software\\Borland\\NoLib",      "Software\\Borland\\Database Engine",
    "Software\\Borland\\Locales",    "Software\\Borland\\Odd"};
const char kSeedMark[] = "BokarinTestSeed";

class InstallationProbe : public testing::Test {
protected:
    void SetUp() override {
        TRegistry registry;
        for (const char* key : kBaseKeys) {
            if (registry.OpenKey(key, false) && !registry.ValueExists(kSeedMark)) {
                GTEST_SKIP() << "a real " << key << " key is registered here";
            }
            registry.CloseKey();
            registry.DeleteKey(key);
        }
        // The POSIX build's documents folders; Windows names its own, which the tests read back.
        SetEnvVariable("PUBLIC", "C:\\Users\\Public");
        SetEnvVariable("USERPROFILE", "C:\\Users\\Dev");
        common_ = CommonDocumentsFolder();
        ASSERT_FALSE(common_.empty());
        seeded_ = true;
    }
    void TearDown() override {
        if (seeded_) {
            TRegistry registry;
            for (const char* key : kBaseKeys) {
                registry.DeleteKey(key);
            }
        }
    }

    // Creates base\version (and the named subkeys below it) with App and ProductVersion.
    static void Seed(const std::string& base, const std::string& version, const std::string& app,
                     const std::string& productVersion,
                     std::initializer_list<const char*> subkeys) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(base, true));
        registry.WriteString(kSeedMark, "");
        ASSERT_TRUE(registry.OpenKey(version, true));
        if (!app.empty()) {
            registry.WriteString("App", app);
        }
        if (!productVersion.empty()) {
            registry.WriteString("ProductVersion", productVersion);
        }
        for (const char* subkey : subkeys) {
            ASSERT_TRUE(registry.OpenKey("\\" + base + "\\" + version + "\\" + subkey, true));
        }
    }

    static std::vector<std::string> Names(const TDelphiList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) {
            names.push_back(list.Items(i)->DelphiName());
        }
        return names;
    }

    // Writes a string value, creating the key.
    static void SetValue(const std::string& key, const std::string& name,
                         const std::string& value) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(name, value);
    }

    bool seeded_ = false;
    std::string common_;
};

TEST_F(InstallationProbe, FindsAllFourInTheirFixedOrder) {
    // Seeded in another order than the probe's.
    Seed("Software\\Embarcadero\\BDS", "8.0", "C:\\RAD\\XE\\bin\\bds.exe", "15.0", {});
    Seed("Software\\Borland\\BDS", "5.0", "C:\\RAD\\2007\\bin\\bds.exe", "11.0",
         {"Known Packages", "Library"});
    Seed("Software\\CodeGear\\BDS", "7.0", "C:\\RAD\\2010\\bin\\bds.exe", "14.0", {});
    Seed("Software\\Borland\\delphi", "7.0",
         "C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});

    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list),
              (std::vector<std::string>{"Delphi 7", "Delphi 2007", "Delphi 2010", "Delphi XE"}));

    const TDelphiItem& d7 = *list.Items(0);
    EXPECT_EQ(d7.AppPath(), "C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe");
    EXPECT_EQ(d7.Version(), "7");
    EXPECT_EQ(d7.KnownPackagesKey(), "Software\\Borland\\delphi\\7.0\\Known Packages");
    EXPECT_EQ(d7.LibraryKey(), "Software\\Borland\\delphi\\7.0\\Library");
    EXPECT_EQ(d7.BplPath(), "C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\");

    const TDelphiItem& d2010 = *list.Items(2);
    EXPECT_EQ(d2010.AppPath(), "C:\\RAD\\2010\\bin\\bds.exe");
    EXPECT_EQ(d2010.Version(), "14.0");
    EXPECT_EQ(d2010.KnownPackagesKey(), "Software\\CodeGear\\BDS\\7.0\\Known Packages");
    EXPECT_EQ(d2010.LibraryKey(), "Software\\CodeGear\\BDS\\7.0\\Library");
    EXPECT_EQ(d2010.BplPath(), common_ + "\\RAD Studio\\7.0\\Bpl\\");
    EXPECT_EQ(list.Items(1)->BplPath(), common_ + "\\RAD Studio\\5.0\\Bpl\\");
}

TEST_F(InstallationProbe, OnlyDelphiXe) {
    Seed("Software\\Embarcadero\\BDS", "8.0", "C:\\RAD\\XE\\bin\\bds.exe", "15.0", {});
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list), std::vector<std::string>{"Delphi XE"});
    EXPECT_EQ(list.Items(0)->BplPath(), common_ + "\\RAD Studio\\8.0\\Bpl\\");
    EXPECT_EQ(list.Items(0)->KnownPackagesKey(), "Software\\Embarcadero\\BDS\\8.0\\Known Packages");
}

TEST_F(InstallationProbe, Delphi7NeedsBothSubkeysTheOthersNone) {
    Seed("Software\\Borland\\delphi", "7.0", "C:\\D7\\Bin\\delphi32.exe", "", {"Known Packages"});
    Seed("Software\\Borland\\BDS", "5.0", "C:\\RAD\\2007\\bin\\bds.exe", "11.0", {});
    // A base key without one of the known version subkeys is no installation.
    Seed("Software\\CodeGear\\BDS", "5.5", "C:\\RAD\\bin\\bds.exe", "12.0", {});
    TDelphiList list;
    DetectDelphiVersions(&list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"Delphi 2007"});
}

TEST_F(InstallationProbe, BaseKeyNamesMatchWhateverTheirCase) {
    Seed("Software\\Borland\\Delphi", "7.0", "C:\\D7\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list), std::vector<std::string>{"Delphi 7"});
    // The stored key paths are the fixed texts, not the registry's spelling.
    EXPECT_EQ(list.Items(0)->KnownPackagesKey(), "Software\\Borland\\delphi\\7.0\\Known Packages");
    EXPECT_EQ(list.Items(0)->BplPath(), "C:\\D7\\Projects\\Bpl\\");
}

TEST_F(InstallationProbe, MissingValuesGiveEmptyTexts) {
    Seed("Software\\CodeGear\\BDS", "7.0", "", "", {});
    Seed("Software\\Borland\\delphi", "7.0", "", "", {"Known Packages", "Library"});
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1)->AppPath(), "");
    EXPECT_EQ(list.Items(1)->Version(), "");
    // Without "App" there is no installation folder to put in place of $(DELPHI).
    EXPECT_EQ(list.Items(0)->BplPath(), "$(DELPHI)\\Projects\\Bpl\\");
}

TEST_F(InstallationProbe, AValueOfTheWrongTypeEndsTheProbeKeepingEarlierRecords) {
    Seed("Software\\Borland\\delphi", "7.0", "C:\\D7\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});
    Seed("Software\\Borland\\BDS", "5.0", "C:\\RAD\\2007\\bin\\bds.exe", "11.0", {});
    Seed("Software\\Embarcadero\\BDS", "8.0", "C:\\RAD\\XE\\bin\\bds.exe", "15.0", {});
    Seed("Software\\CodeGear\\BDS", "7.0", "C:\\RAD\\2010\\bin\\bds.exe", "", {});
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\CodeGear\\BDS\\7.0", true));
    registry.WriteInteger("ProductVersion", 14);

    TDelphiList list;
    EXPECT_THROW(DetectDelphiVersions(&list), ERegistryException);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Delphi 7", "Delphi 2007"}));
}

// A Windows 7+ machine as the IDEs leave it: each version's own "Package DPL Output" value
// (Library\Win32 from XE2 on), the user's override of an IDE variable, a folder of the user's.
TEST_F(InstallationProbe, ThePackageFolderTheIdeUses) {
    const std::string pf = "C:\\Program Files (x86)\\";
    Seed("Software\\Borland\\Delphi", "7.0", pf + "Borland\\Delphi7\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});
    SetValue("Software\\Borland\\Delphi\\7.0\\Library", "Package DPL Output",
             "$(DELPHI)\\Projects\\Bpl");
    Seed("Software\\Embarcadero\\BDS", "8.0", pf + "Embarcadero\\RAD Studio\\8.0\\bin\\bds.exe",
         "15.0", {"Known Packages", "Library"});
    SetValue("Software\\Embarcadero\\BDS\\8.0\\Library", "Package DPL Output",
             "$(BDSCOMMONDIR)\\Bpl");
    Seed("Software\\Embarcadero\\BDS", "23.0", pf + "Embarcadero\\Studio\\23.0\\bin\\bds.exe",
         "23.0", {"Known Packages", "Library\\Win32"});
    SetValue("Software\\Embarcadero\\BDS\\23.0\\Library\\Win32", "Package DPL Output",
             "$(BDSCOMMONDIR)\\Bpl");
    // A value left in the Library key itself is not the one XE2 and later read.
    SetValue("Software\\Embarcadero\\BDS\\23.0\\Library", "Package DPL Output", "C:\\Wrong");
    // XE7 with the user's own folder, and 10.4 whose IDE variable the user moved.
    Seed("Software\\Embarcadero\\BDS", "15.0", pf + "Embarcadero\\Studio\\15.0\\bin\\bds.exe",
         "21.0", {});
    SetValue("Software\\Embarcadero\\BDS\\15.0\\Library\\Win32", "Package DPL Output",
             "D:\\Components\\XE7\\Bpl\\");
    Seed("Software\\Embarcadero\\BDS", "21.0", pf + "Embarcadero\\Studio\\21.0\\bin\\bds.exe",
         "27.0", {});
    SetValue("Software\\Embarcadero\\BDS\\21.0\\Environment Variables", "BDSCOMMONDIR",
             "D:\\Shared\\Studio");

    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Delphi 7", "Delphi XE", "Delphi XE7",
                                                     "Delphi 10.4 Sydney", "Delphi 12 Athens"}));
    EXPECT_EQ(list.Items(0)->BplPath(), pf + "Borland\\Delphi7\\Projects\\Bpl\\");
    EXPECT_EQ(list.Items(1)->BplPath(), common_ + "\\RAD Studio\\8.0\\Bpl\\");
    EXPECT_EQ(list.Items(1)->Version(), "15.0");
    EXPECT_EQ(list.Items(2)->BplPath(), "D:\\Components\\XE7\\Bpl\\");
    EXPECT_EQ(list.Items(2)->Version(), "BDS15.0");
    EXPECT_EQ(list.Items(3)->BplPath(), "D:\\Shared\\Studio\\Bpl\\");
    const TDelphiItem& athens = *list.Items(4);
    EXPECT_EQ(athens.BplPath(), common_ + "\\Embarcadero\\Studio\\23.0\\Bpl\\");
    EXPECT_EQ(athens.Version(), "BDS23.0");
    EXPECT_EQ(athens.LibraryKey(), "Software\\Embarcadero\\BDS\\23.0\\Library");
    EXPECT_EQ(athens.KnownPackagesKey(), "Software\\Embarcadero\\BDS\\23.0\\Known Packages");
    // No Library\Win64 value: the IDE's own default; one library before XE2: none.
    EXPECT_EQ(athens.BplPath64(), common_ + "\\Embarcadero\\Studio\\23.0\\Bpl\\Win64\\");
    EXPECT_EQ(list.Items(1)->BplPath64(), "");
    EXPECT_EQ(athens.VersionKey(), "Software\\Embarcadero\\BDS\\23.0");
    // The refresh flag: 2007 and later only.
    EXPECT_EQ(athens.GlobalsKey(), "Software\\Embarcadero\\BDS\\23.0\\Globals");
    EXPECT_EQ(list.Items(0)->GlobalsKey(), "");
}

// 13 Florence with both IDEs, the two libraries naming one folder per platform through
// $(Platform), as a user who keeps the Win32 and Win64 builds apart sets them.
TEST_F(InstallationProbe, EachPlatformsPackageFolder) {
    const std::string key = "Software\\Embarcadero\\BDS\\37.0";
    Seed("Software\\Embarcadero\\BDS", "37.0",
         "C:\\Program Files (x86)\\Embarcadero\\Studio\\37.0\\bin\\bds.exe", "37.0",
         {"Known Packages", "Known Packages x64", "Library\\Win32", "Library\\Win64"});
    SetValue(key + "\\Library\\Win32", "Package DPL Output", "$(BDSCOMMONDIR)\\Bpl\\$(Platform)");
    SetValue(key + "\\Library\\Win64", "Package DPL Output", "$(BDSCOMMONDIR)\\Bpl\\$(Platform)");
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Delphi 13 Florence"}));
    const std::string studio = common_ + "\\Embarcadero\\Studio\\37.0\\Bpl\\";
    EXPECT_EQ(list.Items(0)->BplPath(), studio + "Win32\\");
    EXPECT_EQ(list.Items(0)->BplPath64(), studio + "Win64\\");
}

// The compiled units' and the C++ headers' folders of each era: values as the IDEs write them
// where the seed sets one, the IDE's defaults where it does not. Delphi 7 writes its compiled
// units beside its packages and has no headers folder; one library before XE2, one per
// platform after, $(Platform) being the library's own.
TEST_F(InstallationProbe, EachPlatformsCompiledUnitsAndHeadersFolders) {
    const std::string florence = "Software\\Embarcadero\\BDS\\37.0";
    Seed("Software\\Borland\\delphi", "7.0", "C:\\D7\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});
    Seed("Software\\Embarcadero\\BDS", "8.0", "C:\\XE\\bin\\bds.exe", "15.0", {});
    Seed("Software\\Embarcadero\\BDS", "37.0", "C:\\Studio\\37.0\\bin\\bds.exe", "37.0",
         {"Known Packages", "Library\\Win32", "Library\\Win64"});
    SetValue(florence + "\\Library\\Win32", "Package DCP Output", "$(BDSCOMMONDIR)\\Dcp");
    SetValue(florence + "\\Library\\Win64", "Package DCP Output",
             "$(BDSCOMMONDIR)\\Dcp\\$(Platform)");
    SetValue(florence + "\\Library\\Win64", "HPP Output Directory", "D:\\Headers\\$(Platform)");
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list),
              (std::vector<std::string>{"Delphi 7", "Delphi XE", "Delphi 13 Florence"}));
    const std::string studio = common_ + "\\Embarcadero\\Studio\\37.0\\";
    const std::string rad = common_ + "\\RAD Studio\\8.0\\";
    struct Expected {
        std::string dcp, dcp64, hpp, hpp64;
    };
    const Expected expected[] = {
        {"C:\\D7\\Projects\\Bpl\\", "", "", ""},
        {rad + "Dcp\\", "", rad + "hpp\\", ""},
        {studio + "Dcp\\", studio + "Dcp\\Win64\\", studio + "hpp\\Win32\\",
         "D:\\Headers\\Win64\\"},
    };
    for (int i = 0; i < list.Count(); ++i) {
        const TDelphiItem& item = *list.Items(i);
        SCOPED_TRACE(item.DelphiName());
        EXPECT_EQ(item.DcpPath(), expected[i].dcp);
        EXPECT_EQ(item.DcpPath64(), expected[i].dcp64);
        EXPECT_EQ(item.HppPath(), expected[i].hpp);
        EXPECT_EQ(item.HppPath64(), expected[i].hpp64);
    }
    // Delphi 7's compiled units share the package folder.
    EXPECT_EQ(list.Items(0)->DcpPath(), list.Items(0)->BplPath());
}

TEST_F(InstallationProbe, Delphi5And6AsDelphi7) {
    Seed("Software\\Borland\\delphi", "6.0", "C:\\D6\\Bin\\delphi32.exe", "",
         {"Known Packages", "Library"});
    Seed("Software\\Borland\\delphi", "5.0", "C:\\D5\\Bin\\delphi32.exe", "", {"Library"});
    Seed("Software\\Borland\\BDS", "4.0", "C:\\BDS4\\Bin\\bds.exe", "10.0", {});
    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Delphi 6", "Delphi 2006"}));
    EXPECT_EQ(list.Items(0)->Version(), "6");
    EXPECT_EQ(list.Items(0)->BplPath(), "C:\\D6\\Projects\\Bpl\\");
    EXPECT_EQ(list.Items(1)->Version(), "BDS4.0");
    EXPECT_EQ(list.Items(1)->BplPath(),
              PersonalDocumentsFolder() + "\\Borland Studio Projects\\Bpl\\");
}

// "bds.exe -r Demo": a copy of the version key under the user's key name, with its own package
// list, library and package folder; the record reads every key from there.
TEST_F(InstallationProbe, ACustomKeyWithItsOwnKeysAndPackageFolder) {
    const std::string app = "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\bin\\bds.exe";
    const std::string bds = "Software\\Embarcadero\\BDS\\23.0";
    const std::string demo = "Software\\Embarcadero\\Demo\\23.0";
    Seed("Software\\Embarcadero\\BDS", "23.0", app, "", {"Known Packages", "Library\\Win32"});
    SetValue(bds + "\\Library\\Win32", "Package DPL Output", "$(BDSCOMMONDIR)\\Bpl");
    SetValue(bds + "\\Environment Variables", "DEMOBPL", "D:\\Wrong");
    Seed("Software\\Embarcadero\\Demo", "23.0", app, "", {"Known Packages", "Library\\Win32"});
    SetValue(demo + "\\Library\\Win32", "Package DPL Output", "$(DEMOBPL)\\$(Platform)");
    SetValue(demo + "\\Library\\Win64", "Package DPL Output", "$(BDSCOMMONDIR)\\Demo64");
    SetValue(demo + "\\Environment Variables", "DEMOBPL", "D:\\Demo\\Bpl");

    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list),
              (std::vector<std::string>{"Delphi 12 Athens", "Delphi 12 Athens (-r Demo)"}));
    const TDelphiItem& custom = *list.Items(1);
    EXPECT_EQ(list.FindByName("delphi 12 athens (-R DEMO)"), &custom);
    EXPECT_EQ(custom.AppPath(), app);
    EXPECT_EQ(custom.Version(), "BDS23.0 (-r Demo)");
    EXPECT_EQ(custom.VersionKey(), demo);
    EXPECT_EQ(custom.KnownPackagesKey(), demo + "\\Known Packages");
    EXPECT_EQ(custom.LibraryKey(), demo + "\\Library");
    EXPECT_EQ(custom.GlobalsKey(), demo + "\\Globals");
    EXPECT_EQ(custom.BplPath(), "D:\\Demo\\Bpl\\Win32\\");
    // The IDE's own folders stay the version's.
    EXPECT_EQ(custom.BplPath64(), common_ + "\\Embarcadero\\Studio\\23.0\\Demo64\\");
    const TDelphiItem& standard = *list.Items(0);
    EXPECT_EQ(standard.VersionKey(), bds);
    EXPECT_EQ(standard.Version(), "BDS23.0");
    EXPECT_EQ(standard.BplPath(), common_ + "\\Embarcadero\\Studio\\23.0\\Bpl\\");
}

// Each version's standard installation first, then its custom keys by name ignoring case, in
// release order; a custom key needs no standard one beside it.
TEST_F(InstallationProbe, CustomKeysFollowTheirVersionsStandardOne) {
    const std::string bds = "C:\\RAD\\bin\\bds.exe";
    const std::initializer_list<const char*> ide = {"Known Packages", "Library"};
    Seed("Software\\Embarcadero\\Zeta", "23.0", bds, "", ide);
    Seed("Software\\Embarcadero\\alpha", "23.0", bds, "", ide);
    Seed("Software\\Embarcadero\\Demo", "8.0", bds, "15.0", ide);
    Seed("Software\\CodeGear\\Mine", "7.0", bds, "14.0", ide);
    Seed("Software\\Embarcadero\\BDS", "23.0", bds, "", {});
    Seed("Software\\Embarcadero\\BDS", "8.0", bds, "15.0", {});
    TDelphiList list;
    DetectDelphiVersions(&list);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"Delphi 2010 (-r Mine)", "Delphi XE", "Delphi XE (-r Demo)",
                                        "Delphi 12 Athens", "Delphi 12 Athens (-r alpha)",
                                        "Delphi 12 Athens (-r Zeta)"}));
    EXPECT_EQ(list.Items(0)->Version(), "BDS7.0 (-r Mine)");
    EXPECT_EQ(list.Items(1)->Version(), "15.0");
    EXPECT_EQ(list.Items(2)->Version(), "BDS8.0 (-r Demo)");
}

// Software\Borland\Name\5.0 is Delphi 5's or 2007's as its App says; keys of other programs
// and keys without the IDE's values are no installations.
TEST_F(InstallationProbe, WhichCustomKeysAreInstallations) {
    const std::initializer_list<const char*> ide = {"Known Packages", "Library"};
    Seed("Software\\Borland\\Five", "5.0", "C:\\D5\\Bin\\DELPHI32.EXE", "", ide);
    Seed("Software\\Borland\\Rad", "5.0", "C:\\RAD\\bin\\Bds.exe", "11.0", ide);
    Seed("Software\\Borland\\Other", "5.0", "C:\\Tools\\bcb.exe", "", ide);
    Seed("Software\\Borland\\C++Builder", "6.0", "C:\\CBuilder6\\Bin\\bcb.exe", "", ide);
    Seed("Software\\Borland\\NoApp", "7.0", "", "", ide);
    Seed("Software\\Borland\\NoLib", "7.0", "C:\\D7\\Bin\\delphi32.exe", "", {"Known Packages"});
    Seed("Software\\Embarcadero\\NoKnown", "23.0", "C:\\RAD\\bin\\bds.exe", "", {"Library"});
    // A version subkey no row has, and vendor keys without any.
    Seed("Software\\Embarcadero\\Demo", "24.0", "C:\\RAD\\bin\\bds.exe", "", ide);
    Seed("Software\\Borland\\Database Engine", "Settings", "", "", {"SYSTEM"});
    Seed("Software\\Borland\\Locales", "5.0", "", "", {});
    // An App of another type is some other program's: passed over, not an error.
    Seed("Software\\Borland\\Odd", "6.0", "", "", ide);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Borland\\Odd\\6.0", false));
    registry.WriteInteger("App", 6);

    TDelphiList list;
    DetectDelphiVersions(&list);
    ASSERT_EQ(Names(list),
              (std::vector<std::string>{"Delphi 5 (-r Five)", "Delphi 2007 (-r Rad)"}));
    EXPECT_EQ(list.Items(0)->Version(), "5 (-r Five)");
    EXPECT_EQ(list.Items(0)->KnownPackagesKey(), "Software\\Borland\\Five\\5.0\\Known Packages");
    EXPECT_EQ(list.Items(0)->BplPath(), "C:\\D5\\Projects\\Bpl\\");
    EXPECT_EQ(list.Items(1)->Version(), "BDS5.0 (-r Rad)");
    EXPECT_EQ(list.Items(1)->LibraryKey(), "Software\\Borland\\Rad\\5.0\\Library");
    EXPECT_EQ(list.Items(1)->BplPath(), common_ + "\\RAD Studio\\5.0\\Bpl\\");
}

TEST_F(InstallationProbe, NoListNoWork) {
    Seed("Software\\Embarcadero\\BDS", "8.0", "C:\\RAD\\XE\\bin\\bds.exe", "15.0", {});
    EXPECT_NO_THROW(DetectDelphiVersions(nullptr));
}

TEST(InstallationRoot, IsTheParentOfTheIdesFolder) {
    EXPECT_EQ(InstallationRootOf("C:\\Tools\\D7\\Bin\\delphi32.exe"), "C:\\Tools\\D7\\");
    EXPECT_EQ(InstallationRootOf("C:\\D7\\delphi32.exe"), "C:\\D7");
    EXPECT_EQ(InstallationRootOf("delphi32.exe"), "");
}

} // namespace
} // namespace bk
