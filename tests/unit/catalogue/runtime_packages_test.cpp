// The runtime packages registered packages import that Windows will not find when the IDE loads
// them: real PE files, found in the package's own folder, the IDE's bin (bin64), the system
// folders as each IDE sees them, the PATH the IDE runs with, or nowhere.
#include "catalogue/registered_packages.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "scratch_registry_key.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>

namespace bk {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const char kRuntimeScratchKey[] = "Software\\BokarinTest\\Runtime";
const char kRuntimeVersionKey[] = "Software\\BokarinTest\\Runtime\\23.0";

const TDelphiVersion& AthensRow() {
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (std::string(version.delphiName) == "Delphi 12 Athens") {
            return version;
        }
    }
    throw std::logic_error("no Delphi 12 Athens row");
}

// An installation of its own in a scratch folder: the IDEs' bin folders holding the IDE's runtime
// packages, the design package SynEditDD.bpl in the package folders (the fixtures, which import
// rtl290.bpl, SynEdit_R.bpl and vcl290.bpl), the system folders, a vendor folder on the PATH.
class RuntimePackages : public testing::Test {
protected:
    void SetUp() override {
        SetEnvVariable("PUBLIC", scratch_.SystemPath("Public"));
        root_ = scratch_.SystemPath("Studio") + "\\";
        item_.SetAppPath(root_ + "bin\\bds.exe");
        item_.SetVersionKey(kRuntimeVersionKey);
        item_.SetKnownPackagesKey(std::string(kRuntimeVersionKey) + "\\Known Packages");
        item_.SetVersionRow(&AthensRow());
        design32_ = Place("package32.bpl", "Bpl\\SynEditDD.bpl");
        design64_ = Place("package64.bpl", "Bpl\\Win64\\SynEditDD.bpl");
        for (const char* bin : {"Studio\\bin\\", "Studio\\bin64\\"}) {
            for (const char* name : {"rtl290.bpl", "vcl290.bpl"}) {
                Write(std::string(bin) + name, "MZ");
            }
        }
        machine_.systemFolder = scratch_.SystemPath("Windows\\System32");
        machine_.systemFolder32 = scratch_.SystemPath("Windows\\SysWOW64");
        machine_.windowsFolder = scratch_.SystemPath("Windows");
        machine_.path = scratch_.SystemPath("Tools") + ";" + scratch_.SystemPath("Vendor");
        machine_.exists = [](const std::string& path) { return FileExists(path); };
        machine_.read = [this](const std::string& path) {
            ++reads_[path];
            return ReadPackageImports(path);
        };
    }

    // A file of the scratch folder, given as its path below it.
    std::string Write(const std::string& relative, const std::string& bytes) {
        const std::string path = scratch_.SystemPath(relative);
        test::WriteFile(test::ToHostPath(path), bytes);
        return path;
    }
    std::string Place(const std::string& fixture, const std::string& relative) {
        return Write(relative, test::ReadFile(test::TestDataPath() / "pe" / fixture));
    }
    void SetVariable(const std::string& key, const std::string& name, const std::string& value) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(std::string(kRuntimeVersionKey) + "\\" + key, true));
        registry.WriteString(name, value);
    }

    test::ScratchFolder scratch_;
    test::ScratchRegistryKey key_{kRuntimeScratchKey};
    std::string root_, design32_, design64_;
    TDelphiItem item_;
    TMachineView machine_;
    std::map<std::string, int> reads_;
    TPackageImportsMemo memo_;
};

struct PlaceCase {
    const char* name;
    TPlatform ide;
    const char* folder; // where SynEdit_R.bpl lies, below the scratch folder
    bool missing;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
    return out << c.name;
}

const PlaceCase kPlaceCases[] = {
    {"OwnFolder", TPlatform::Win32, "Bpl", false},
    {"Bin", TPlatform::Win32, "Studio\\bin", false},
    {"SystemFolderAsThe32BitIdeSeesIt", TPlatform::Win32, "Windows\\SysWOW64", false},
    {"NativeSystemFolderIsNotThe32BitIdes", TPlatform::Win32, "Windows\\System32", true},
    {"WindowsFolder", TPlatform::Win32, "Windows", false},
    {"Path", TPlatform::Win32, "Vendor", false},
    {"Nowhere", TPlatform::Win32, "Elsewhere", true},
    {"Bin64IsNotThe32BitIdes", TPlatform::Win32, "Studio\\bin64", true},
    {"OwnFolder64", TPlatform::Win64, "Bpl\\Win64", false},
    {"Bin64", TPlatform::Win64, "Studio\\bin64", false},
    {"BinIsNotThe64BitIdes", TPlatform::Win64, "Studio\\bin", true},
    {"System32ForThe64BitIde", TPlatform::Win64, "Windows\\System32", false},
    {"SysWow64IsNotThe64BitIdes", TPlatform::Win64, "Windows\\SysWOW64", true},
    {"Path64", TPlatform::Win64, "Vendor", false},
};

class RuntimePackagePlaces : public RuntimePackages,
                             public testing::WithParamInterface<PlaceCase> {};

TEST_P(RuntimePackagePlaces, IsFoundWhereTheIdesLoaderLooks) {
    const PlaceCase& c = GetParam();
    Write(std::string(c.folder) + "\\SynEdit_R.bpl", "MZ");
    const std::string design = c.ide == TPlatform::Win64 ? design64_ : design32_;
    const std::vector<TMissingRuntimePackage> missing =
        MissingRuntimePackages(item_, {design}, c.ide, machine_, memo_);
    if (!c.missing) {
        EXPECT_TRUE(missing.empty()) << missing[0].name;
        return;
    }
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].ide, c.ide);
    EXPECT_EQ(missing[0].name, "SynEdit_R.bpl");
    EXPECT_EQ(missing[0].neededBy, Names{design});
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimePackagePlaces, testing::ValuesIn(kPlaceCases));

// Each runtime package once, with every registered package that needs it; names that are not
// judged are not read.
TEST_F(RuntimePackages, OneEntryPerRuntimePackageNamingEveryPackageThatNeedsIt) {
    const std::string other = Place("package32.bpl", "Other\\dclOther.bpl");
    const std::vector<TMissingRuntimePackage> missing = MissingRuntimePackages(
        item_,
        {design32_, "$(BDSCOMMONDIR)\\Bpl\\Gone.bpl", "$(NOSUCHVAR)\\x.bpl", "dclusr.bpl", other},
        TPlatform::Win32, machine_, memo_);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].name, "SynEdit_R.bpl");
    EXPECT_EQ(missing[0].neededBy, (Names{design32_, other}));
    EXPECT_EQ(reads_, (std::map<std::string, int>{{design32_, 1}, {other, 1}}));
}

// A damaged package needs nothing it can be said to lack: the memo names it once, for the log,
// and no file is read twice through one memo.
TEST_F(RuntimePackages, ADamagedPackageIsLeftToTheLogAndEachFileReadOnce) {
    const std::string damaged = Write("Bpl\\dclDamaged.bpl", "MZ and nothing a module holds");
    const std::string cut =
        Write("Bpl\\dclCut.bpl",
              test::ReadFile(test::TestDataPath() / "pe" / "package32.bpl").substr(0, 300));
    EXPECT_EQ(
        MissingRuntimePackages(item_, {damaged, design32_, cut}, TPlatform::Win32, machine_, memo_)
            .size(),
        1u);
    const std::vector<TUnreadablePackage> unreadable = memo_.TakeUnreadable();
    ASSERT_EQ(unreadable.size(), 2u);
    EXPECT_EQ(unreadable[0].path, damaged);
    EXPECT_FALSE(unreadable[0].problem.empty());
    EXPECT_EQ(unreadable[1].path, cut);

    // Again, through the same memo (another list, another installation of the same command).
    EXPECT_EQ(MissingRuntimePackages(item_, {design32_, damaged}, TPlatform::Win32, machine_, memo_)
                  .size(),
              1u);
    EXPECT_TRUE(memo_.TakeUnreadable().empty());
    EXPECT_EQ(reads_, (std::map<std::string, int>{{damaged, 1}, {design32_, 1}, {cut, 1}}));
}

// The files before a restore: a runtime package the restore brings back counts as there, and a
// registered package read as the restore would leave it.
TEST_F(RuntimePackages, TheViewDecidesWhatIsThere) {
    const std::string comingBack = scratch_.SystemPath("Bpl\\SynEdit_R.bpl");
    TMachineView restored = machine_;
    restored.exists = [&](const std::string& path) {
        return FileExists(path) || path == comingBack;
    };
    EXPECT_TRUE(
        MissingRuntimePackages(item_, {design32_}, TPlatform::Win32, restored, memo_).empty());
    TPackageImportsMemo fresh;
    EXPECT_EQ(MissingRuntimePackages(item_, {design32_}, TPlatform::Win32, machine_, fresh).size(),
              1u);
}

TEST_F(RuntimePackages, BothListsAreReadFromTheRegistryThirtyTwoBitFirst) {
    SetVariable("Known Packages x64", design64_, "SynEdit, 64-bit");
    SetVariable("Known Packages", design32_, "SynEdit");
    const std::vector<TMissingRuntimePackage> missing =
        MissingRuntimePackagesOfLists(item_, machine_, memo_);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].ide, TPlatform::Win32);
    EXPECT_EQ(missing[0].neededBy, Names{design32_});
    EXPECT_EQ(missing[1].ide, TPlatform::Win64);
    EXPECT_EQ(missing[1].neededBy, Names{design64_});
}

// The PATH the IDE runs with: the inherited one, or its own variable, in which $(PATH) and
// %PATH% (any case) stand for the inherited one and the other names are expanded.
struct PathCase {
    const char* name;
    const char* variable;   // the IDE's own PATH ("" for none); @ stands for the scratch folder
    Names folders;          // below the scratch folder; "Tools" and "Vendor" are the inherited
    const char* variable64; // the 64-bit IDE's own, where it has one (null for none)
    Names folders64;        // empty: the same as the 32-bit IDE's
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) {
    return out << c.name;
}

const PathCase kPathCases[] = {
    {"Inherited", "", {"Tools", "Vendor"}, nullptr, {}},
    {"OwnThenInherited", "@\\Own;$(PATH)", {"Own", "Tools", "Vendor"}, nullptr, {}},
    {"InheritedThenOwnAnyCase", "%path%;@\\Own", {"Tools", "Vendor", "Own"}, nullptr, {}},
    {"BothReferences",
     "$(Path);@\\Own;%PATH%",
     {"Tools", "Vendor", "Own", "Tools", "Vendor"},
     nullptr,
     {}},
    {"OwnAloneDropsTheInherited", "$(BDS)\\Extra", {"Studio\\Extra"}, nullptr, {}},
    {"EnvironmentNamesExpanded",
     "%BK_RUNTIME_TEST%\\Sub;$(BK_RUNTIME_TEST)",
     {"Env\\Sub", "Env"},
     nullptr,
     {}},
    {"RelativeFoldersLeftOut", "Relative;.;@\\Own", {"Own"}, nullptr, {}},
    {"SixtyFourBitIdeTakesItsOwn",
     "@\\Own32;$(PATH)",
     {"Own32", "Tools", "Vendor"},
     "@\\Own64",
     {"Own64"}},
    {"SixtyFourBitIdeWithoutItsOwnTakesThe32BitIdes", "@\\Own32", {"Own32"}, nullptr, {"Own32"}},
};

class IdePathFolders : public RuntimePackages, public testing::WithParamInterface<PathCase> {};

TEST_P(IdePathFolders, AreThoseTheIdeRunsWith) {
    const PathCase& c = GetParam();
    SetEnvVariable("BK_RUNTIME_TEST", scratch_.SystemPath("Env"));
    const auto scratchForm = [&](std::string text) {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
            text.replace(at, 1, scratch_.SystemPath());
        }
        return text;
    };
    const auto below = [&](const Names& relative) {
        Names folders;
        for (const std::string& folder : relative) {
            folders.push_back(scratch_.SystemPath(folder));
        }
        return folders;
    };
    if (*c.variable != '\0') {
        SetVariable("Environment Variables", "Path", scratchForm(c.variable));
    }
    if (c.variable64 != nullptr) {
        SetVariable("Environment Variables x64", "PATH", scratchForm(c.variable64));
    }
    EXPECT_EQ(IdeSearchPlaces(item_, TPlatform::Win32, machine_).pathFolders, below(c.folders));
    EXPECT_EQ(IdeSearchPlaces(item_, TPlatform::Win64, machine_).pathFolders,
              below(c.folders64.empty() ? c.folders : c.folders64));
    UnsetEnvVariable("BK_RUNTIME_TEST");
}

INSTANTIATE_TEST_SUITE_P(Cases, IdePathFolders, testing::ValuesIn(kPathCases));

// A runtime package the IDE finds only through its own PATH.
TEST_F(RuntimePackages, TheIdesOwnPathFindsWhatTheInheritedDoesNot) {
    Write("Vendor2\\SynEdit_R.bpl", "MZ");
    EXPECT_EQ(MissingRuntimePackages(item_, {design32_}, TPlatform::Win32, machine_, memo_).size(),
              1u);
    SetVariable("Environment Variables", "PATH", scratch_.SystemPath("Vendor2") + ";$(PATH)");
    EXPECT_TRUE(
        MissingRuntimePackages(item_, {design32_}, TPlatform::Win32, machine_, memo_).empty());
}

TEST_F(RuntimePackages, TheBinFoldersAndSystemFoldersOfEachIde) {
    const TPackageSearchPlaces places32 = IdeSearchPlaces(item_, TPlatform::Win32, machine_);
    EXPECT_EQ(places32.ideBin, root_ + "bin\\");
    EXPECT_EQ(places32.systemFolders, (Names{machine_.systemFolder32, machine_.windowsFolder}));
    const TPackageSearchPlaces places64 = IdeSearchPlaces(item_, TPlatform::Win64, machine_);
    EXPECT_EQ(places64.ideBin, root_ + "bin64");
    EXPECT_EQ(places64.systemFolders, (Names{machine_.systemFolder, machine_.windowsFolder}));
}

// The PATH a new process gets: the machine's value, then the user's; only an expanding value has
// its %NAME%s expanded.
TEST(InheritedSearchPath, MachinesThenUsersExpandingOnlyExpandingValues) {
    test::ScratchRegistryKey scratch("Software\\BokarinTest\\Environment");
    const TEnvironmentKeys keys{HKEY_CURRENT_USER_KEY, scratch.Path() + "\\Machine",
                                HKEY_CURRENT_USER_KEY, scratch.Path() + "\\User"};
    SetEnvVariable("BK_PATH_TEST", "X:\\Expanded");
    EXPECT_EQ(InheritedSearchPath(keys), "");

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(keys.userKey, true));
    registry.WriteString("Path", "%BK_PATH_TEST%\\User");
    EXPECT_EQ(InheritedSearchPath(keys), "%BK_PATH_TEST%\\User");

    ASSERT_TRUE(registry.OpenKey("\\" + keys.machineKey, true));
    registry.WriteExpandString("Path", "%BK_PATH_TEST%\\Machine;C:\\Tools");
    EXPECT_EQ(InheritedSearchPath(keys), "X:\\Expanded\\Machine;C:\\Tools;%BK_PATH_TEST%\\User");

    ASSERT_TRUE(registry.OpenKey("\\" + keys.userKey, true));
    registry.DeleteValue("Path");
    EXPECT_EQ(InheritedSearchPath(keys), "X:\\Expanded\\Machine;C:\\Tools");
    UnsetEnvVariable("BK_PATH_TEST");
}

} // namespace
} // namespace bk
