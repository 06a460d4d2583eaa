// Finding a package's imported packages along the IDE's search folders, and splitting PATH.
#include "catalogue/package_imports.h"
#include "catalogue/package_search.h"
#include "platform/text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace bk {
namespace {

using Names = std::vector<std::string>;

struct SplitCase {
    const char* path;
    Names folders;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) {
    return out << c.path;
}

const SplitCase kSplitCases[] = {
    {"", {}},
    {";;", {}},
    {"C:\\A", {"C:\\A"}},
    {"C:\\A;;C:\\B;", {"C:\\A", "C:\\B"}},
    {" C:\\A ;\tC:\\B", {"C:\\A", "C:\\B"}},
    {"\"C:\\Program Files\\X\";C:\\Y", {"C:\\Program Files\\X", "C:\\Y"}},
    {"\"\";\" \";C:\\Y", {"C:\\Y"}},
    {"\"C:\\A", {"\"C:\\A"}}, // an unclosed quote is part of the name
    {"\"C:\\A;B\"", {"\"C:\\A", "B\""}},
    {"%BDS%\\bin;%PATH%", {"%BDS%\\bin", "%PATH%"}},
};

class SplitSearchPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSearchPathTest, Splits) {
    EXPECT_EQ(SplitSearchPath(GetParam().path), GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitSearchPathTest, testing::ValuesIn(kSplitCases));

// A disk with a few files, its names matched in any case as on Windows; it records the paths
// asked for.
class FakeDisk {
public:
    explicit FakeDisk(const Names& files) {
        for (const std::string& file : files) {
            files_.insert(UpperAscii(file));
        }
    }
    TFileExistsCheck Check() {
        return [this](const std::string& path) {
            asked.push_back(path);
            return files_.count(UpperAscii(path)) != 0;
        };
    }
    Names asked;

private:
    std::set<std::string> files_;
};

const TPackageSearchPlaces kPlaces = {
    "C:\\RAD\\bin",
    {"C:\\Windows\\SysWOW64", "C:\\Windows"},
    {"C:\\Tools", "C:\\Pkg\\", "c:\\rad\\BIN\\", "", "C:\\Vendor\\Bpl"}};

TEST(PackageSearchFolders, OwnFolderFirstThenBinSystemAndPathEachOnce) {
    EXPECT_EQ(PackageSearchFolders("C:\\Pkg\\dclX.bpl", kPlaces),
              (Names{"C:\\Pkg\\", "C:\\RAD\\bin", "C:\\Windows\\SysWOW64", "C:\\Windows",
                     "C:\\Tools", "C:\\Vendor\\Bpl"}));
    // A bare file name has no folder of its own.
    EXPECT_EQ(PackageSearchFolders("dclX.bpl", TPackageSearchPlaces{"C:\\RAD\\bin", {}, {}}),
              Names{"C:\\RAD\\bin"});
}

// A folder that is a full path on the platform the test runs on (POSIX: below the root).
#ifdef _WIN32
const std::string kFullFolder = "D:\\Libs\\";
#else
const std::string kFullFolder = "\\Libs\\";
#endif

struct MissingCase {
    const char* name;
    Names imports;
    Names files; // on the fake disk
    Names missing;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) {
    return out << c.name;
}

const MissingCase kMissingCases[] = {
    {"FoundInOwnFolder", {"Own.bpl"}, {"C:\\Pkg\\own.bpl"}, {}},
    {"FoundInBin", {"rtl290.bpl"}, {"C:\\RAD\\bin\\RTL290.BPL"}, {}},
    {"FoundInSystemFolder", {"vcl290.bpl"}, {"C:\\Windows\\SysWOW64\\vcl290.bpl"}, {}},
    {"FoundInWindowsFolder", {"vcl290.bpl"}, {"C:\\Windows\\vcl290.bpl"}, {}},
    {"FoundAlongPath", {"SynEdit_R.bpl"}, {"C:\\Vendor\\Bpl\\SynEdit_R.bpl"}, {}},
    {"FoundNowhere", {"SynEdit_R.bpl"}, {"C:\\Elsewhere\\SynEdit_R.bpl"}, {"SynEdit_R.bpl"}},
    {"UpperCaseSuffixIsJudged", {"DCLSTD.BPL"}, {}, {"DCLSTD.BPL"}},
    {"OnlyPackagesAreJudged",
     {"kernel32.dll", "user32.DLL", "a.bpl.dll", "bpl", "x.bplx", "rtl290.bpl"},
     {},
     {"rtl290.bpl"}},
    {"EachNameOnceInOrder",
     {"vcl290.bpl", "rtl290.bpl", "VCL290.BPL", "SynEdit_R.bpl"},
     {"C:\\RAD\\bin\\rtl290.bpl"},
     {"vcl290.bpl", "SynEdit_R.bpl"}},
    {"FullPathIsLookedForThereOnly",
     {kFullFolder + "x.bpl", kFullFolder + "y.bpl"},
     {kFullFolder + "x.bpl", "C:\\Pkg\\y.bpl", "C:\\RAD\\bin\\y.bpl"},
     {kFullFolder + "y.bpl"}},
    {"NoImports", {}, {}, {}},
};

class MissingImportedPackagesTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingImportedPackagesTest, NamesThePackagesNoFolderHolds) {
    FakeDisk disk(GetParam().files);
    EXPECT_EQ(
        MissingImportedPackages("C:\\Pkg\\dclX.bpl", GetParam().imports, kPlaces, disk.Check()),
        GetParam().missing);
    // System DLLs are never looked for.
    for (const std::string& path : disk.asked) {
        EXPECT_TRUE(SameTextAscii(path.substr(path.size() - 4), ".bpl")) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingImportedPackagesTest, testing::ValuesIn(kMissingCases));

// The search stops at the first folder that holds the package, asking in the loader's order.
TEST(MissingImportedPackages, AsksFolderByFolderInOrder) {
    FakeDisk disk({"C:\\Tools\\rtl290.bpl"});
    EXPECT_TRUE(MissingImportedPackages("C:\\Pkg\\dclX.bpl", {"rtl290.bpl"}, kPlaces, disk.Check())
                    .empty());
    EXPECT_EQ(disk.asked, (Names{"C:\\Pkg\\rtl290.bpl", "C:\\RAD\\bin\\rtl290.bpl",
                                 "C:\\Windows\\SysWOW64\\rtl290.bpl", "C:\\Windows\\rtl290.bpl",
                                 "C:\\Tools\\rtl290.bpl"}));
}

// The reader and the resolver together, on a real package: the runtime packages it imports
// that no folder holds.
TEST(MissingImportedPackages, RealPackage) {
    const std::string package = test::ToSystemPath(test::TestDataPath() / "pe" / "package32.bpl");
    const TPackageImports imports = ReadPackageImports(package);
    ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
    FakeDisk disk({"C:\\RAD\\bin\\rtl290.bpl", "C:\\Windows\\SysWOW64\\vcl290.bpl"});
    EXPECT_EQ(MissingImportedPackages("C:\\Pkg\\dclX.bpl", imports.dlls, kPlaces, disk.Check()),
              Names{"SynEdit_R.bpl"});
}

} // namespace
} // namespace bk
