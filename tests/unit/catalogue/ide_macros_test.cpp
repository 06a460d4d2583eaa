#include "catalogue/delphi_versions.h"
#include "catalogue/ide_macros.h"
#include "platform/code_page.h"
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

namespace bk {
namespace {

struct MacroCase {
    const char* text;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const MacroCase& c) {
    return out << c.text;
}

constexpr MacroCase kMacroCases[] = {
    {"$(BDS)\\bin\\dclstd150.bpl", "C:\\RAD\\bin\\dclstd150.bpl"},
    {"$(bds)\\bin", "C:\\RAD\\bin"},                                     // names ignore case
    {"$(BDSLIB)\\$(Platform)\\release", "C:\\RAD\\lib\\Win32\\release"}, // a value naming a value
    {"$(UNKNOWN)\\Bpl", "$(UNKNOWN)\\Bpl"}, // no value: left as written
    {"$(EMPTY)\\Bpl", "$(EMPTY)\\Bpl"},
    {"$()\\x", "$()\\x"},
    {"$(BDS\\bin", "$(BDS\\bin"}, // no closing parenthesis
    {"$$(BDS)$(BDS)", "$C:\\RADC:\\RAD"},
    {"C:\\Plain\\Folder", "C:\\Plain\\Folder"},
    {"", ""},
    {"$(SELF)\\x", "$(SELF)\\x"}, // a cycle ends
};

class ExpandIdeMacrosTest : public testing::TestWithParam<MacroCase> {};

TEST_P(ExpandIdeMacrosTest, Expands) {
    const std::map<std::string, std::string> values = {{"BDS", "C:\\RAD"},
                                                       {"BDSLIB", "$(BDS)\\lib"},
                                                       {"PLATFORM", "Win32"},
                                                       {"EMPTY", ""},
                                                       {"SELF", "$(SELF)"}};
    const TMacroLookup lookup = [&](const std::string& name) {
        std::string upper = name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const auto found = values.find(upper);
        return found == values.end() ? std::string() : found->second;
    };
    EXPECT_EQ(ExpandIdeMacros(GetParam().text, lookup), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandIdeMacrosTest, testing::ValuesIn(kMacroCases));

// A value naming itself a hundred times would be 100^8 references eight levels down: the
// expansion stops at the longest text Windows takes, and what it gives still holds a name that
// was not expanded, so the folder is refused rather than used.
TEST(ExpandIdeMacros, AValueThatMultipliesItselfStopsWithANameLeft) {
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += "$(A)";
    }
    const TMacroLookup lookup = [&](const std::string&) { return many + "x"; };
    const std::string expanded = ExpandIdeMacros("C:\\$(A)\\Bpl", lookup);
    EXPECT_LT(expanded.size(), 1000000u);
    EXPECT_NE(expanded.find("$(A)"), std::string::npos);
}

// The whole version table: release order, keys, backup folder names, and where each version
// keeps its packages when the IDE's "Package DPL Output" value is missing.
struct VersionCase {
    const char* name;
    const char* versionKey;
    const char* versionText; // "" where it comes from "ProductVersion"
    const char* packageOutputKey;
    const char* defaultFolder;
};

std::ostream& operator<<(std::ostream& out, const VersionCase& c) {
    return out << c.name;
}

#define PUB "C:\\Users\\Public\\Documents\\"
#define DEV "C:\\Users\\Dev\\Documents\\"
constexpr VersionCase kVersionCases[] = {
    {"Delphi 5", "Software\\Borland\\delphi\\5.0", "5", "Library", "C:\\IDE\\Projects\\Bpl\\"},
    {"Delphi 6", "Software\\Borland\\delphi\\6.0", "6", "Library", "C:\\IDE\\Projects\\Bpl\\"},
    {"Delphi 7", "Software\\Borland\\delphi\\7.0", "7", "Library", "C:\\IDE\\Projects\\Bpl\\"},
    {"Delphi 2005", "Software\\Borland\\BDS\\3.0", "BDS3.0", "Library",
     DEV "Borland Studio Projects\\Bpl\\"},
    {"Delphi 2006", "Software\\Borland\\BDS\\4.0", "BDS4.0", "Library",
     DEV "Borland Studio Projects\\Bpl\\"},
    {"Delphi 2007", "Software\\Borland\\BDS\\5.0", "", "Library", PUB "RAD Studio\\5.0\\Bpl\\"},
    {"Delphi 2009", "Software\\CodeGear\\BDS\\6.0", "BDS6.0", "Library",
     PUB "RAD Studio\\6.0\\Bpl\\"},
    {"Delphi 2010", "Software\\CodeGear\\BDS\\7.0", "", "Library", PUB "RAD Studio\\7.0\\Bpl\\"},
    {"Delphi XE", "Software\\Embarcadero\\BDS\\8.0", "", "Library", PUB "RAD Studio\\8.0\\Bpl\\"},
    {"Delphi XE2", "Software\\Embarcadero\\BDS\\9.0", "BDS9.0", "Library\\Win32",
     PUB "RAD Studio\\9.0\\Bpl\\"},
    {"Delphi XE3", "Software\\Embarcadero\\BDS\\10.0", "BDS10.0", "Library\\Win32",
     PUB "RAD Studio\\10.0\\Bpl\\"},
    {"Delphi XE4", "Software\\Embarcadero\\BDS\\11.0", "BDS11.0", "Library\\Win32",
     PUB "RAD Studio\\11.0\\Bpl\\"},
    {"Delphi XE5", "Software\\Embarcadero\\BDS\\12.0", "BDS12.0", "Library\\Win32",
     PUB "RAD Studio\\12.0\\Bpl\\"},
    {"Delphi XE6", "Software\\Embarcadero\\BDS\\14.0", "BDS14.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\14.0\\Bpl\\"},
    {"Delphi XE7", "Software\\Embarcadero\\BDS\\15.0", "BDS15.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\15.0\\Bpl\\"},
    {"Delphi XE8", "Software\\Embarcadero\\BDS\\16.0", "BDS16.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\16.0\\Bpl\\"},
    {"Delphi 10 Seattle", "Software\\Embarcadero\\BDS\\17.0", "BDS17.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\17.0\\Bpl\\"},
    {"Delphi 10.1 Berlin", "Software\\Embarcadero\\BDS\\18.0", "BDS18.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\18.0\\Bpl\\"},
    {"Delphi 10.2 Tokyo", "Software\\Embarcadero\\BDS\\19.0", "BDS19.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\19.0\\Bpl\\"},
    {"Delphi 10.3 Rio", "Software\\Embarcadero\\BDS\\20.0", "BDS20.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\20.0\\Bpl\\"},
    {"Delphi 10.4 Sydney", "Software\\Embarcadero\\BDS\\21.0", "BDS21.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\21.0\\Bpl\\"},
    {"Delphi 11 Alexandria", "Software\\Embarcadero\\BDS\\22.0", "BDS22.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\22.0\\Bpl\\"},
    {"Delphi 12 Athens", "Software\\Embarcadero\\BDS\\23.0", "BDS23.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\23.0\\Bpl\\"},
    {"Delphi 13 Florence", "Software\\Embarcadero\\BDS\\37.0", "BDS37.0", "Library\\Win32",
     PUB "Embarcadero\\Studio\\37.0\\Bpl\\"},
};

TIdeSetting Setting() {
    TIdeSetting setting;
    setting.root = "C:\\IDE\\";
    setting.commonDocuments = "C:\\Users\\Public\\Documents";
    setting.personalDocuments = "C:\\Users\\Dev\\Documents";
    return setting;
}

TEST(DelphiVersions, EveryVersionInReleaseOrder) {
    const auto versions = DelphiVersions();
    ASSERT_EQ(versions.size(), std::size(kVersionCases));
    for (size_t i = 0; i < versions.size(); ++i) {
        const TDelphiVersion& version = versions[i];
        const VersionCase& expected = kVersionCases[i];
        SCOPED_TRACE(expected);
        EXPECT_STREQ(version.delphiName, expected.name);
        EXPECT_EQ(VersionKey(version), expected.versionKey);
        EXPECT_EQ(KnownPackagesKey(VersionKey(version)),
                  std::string(expected.versionKey) + "\\Known Packages");
        EXPECT_EQ(LibraryKey(VersionKey(version)), std::string(expected.versionKey) + "\\Library");
        EXPECT_EQ(version.versionText ? version.versionText : "",
                  std::string(expected.versionText));
        EXPECT_STREQ(version.packageOutputKey, expected.packageOutputKey);
        EXPECT_EQ(PackageFolder(version, Setting(), ""), expected.defaultFolder);
        // Delphi 5 to 7 need both keys below their version key, as Delphi 7 always did.
        EXPECT_EQ(version.needsLibraryKeys, i < 3);
    }
}

TEST(DelphiVersions, BackupFolderNamesNeverCollide) {
    // The three versions named by "ProductVersion" wrote "11.0", "14.0" and "15.0".
    std::set<std::string> texts = {"11.0", "14.0", "15.0"};
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (version.versionText != nullptr) {
            EXPECT_TRUE(texts.insert(version.versionText).second) << version.versionText;
        }
    }
}

const TDelphiVersion& Version(const std::string& name) {
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (name == version.delphiName) {
            return version;
        }
    }
    throw std::runtime_error("no version " + name);
}

// A custom key's folder: the row's fixed text (or "BDS" and the subkey where the row reads
// "ProductVersion"), then the key name with what a file name cannot hold written as %XX.
TEST(DelphiVersions, CustomKeyFolderNames) {
    const struct {
        const char* row;
        const char* keyName;
        const char* folder;
    } cases[] = {
        {"Delphi 12 Athens", "Demo", "BDS23.0 (-r Demo)"},
        {"Delphi 7", "Demo", "7 (-r Demo)"},
        {"Delphi 2007", "Demo", "BDS5.0 (-r Demo)"},
        {"Delphi 2010", "Demo", "BDS7.0 (-r Demo)"},
        {"Delphi XE", "Demo", "BDS8.0 (-r Demo)"},
        {"Delphi 12 Athens", "a:b", "BDS23.0 (-r a%3Ab)"},
        {"Delphi 12 Athens", "a%3Ab", "BDS23.0 (-r a%253Ab)"},
        {"Delphi 12 Athens", "a%253Ab", "BDS23.0 (-r a%25253Ab)"},
        {"Delphi 12 Athens", "Demo.", "BDS23.0 (-r Demo.)"},
        {"Delphi 12 Athens", "a..b", "BDS23.0 (-r a.%2Eb)"},
        {"Delphi 12 Athens", "...", "BDS23.0 (-r .%2E.)"},
        {"Delphi 12 Athens", "a.%2Eb", "BDS23.0 (-r a.%252Eb)"},
        {"Delphi 12 Athens", "\\/*?\"<>|", "BDS23.0 (-r %5C%2F%2A%3F%22%3C%3E%7C)"},
        {"Delphi 12 Athens", "tab\there", "BDS23.0 (-r tab%09here)"},
        {"Delphi 12 Athens", "CON", "BDS23.0 (-r CON)"},
        {"Delphi 12 Athens", " x ", "BDS23.0 (-r  x )"},
        {"Delphi 12 Athens", "\xD6\xD0\xCE\xC4", "BDS23.0 (-r \xD6\xD0\xCE\xC4)"},
    };
    // No custom folder takes a standard one's, nor another custom key's.
    std::set<std::string> folders = {"11.0", "14.0", "15.0"};
    for (const TDelphiVersion& version : DelphiVersions()) {
        if (version.versionText != nullptr) {
            folders.insert(version.versionText);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyName);
        const std::string folder = CustomVersionText(Version(c.row), c.keyName);
        EXPECT_EQ(folder, c.folder);
        EXPECT_TRUE(folders.insert(folder).second);
        for (const char ch : AnsiToUtf8(folder)) {
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
            EXPECT_EQ(std::string_view("\\/:*?\"<>|").find(ch), std::string_view::npos);
        }
        EXPECT_EQ(folder.find(".."), std::string::npos);
    }
    EXPECT_EQ(CustomDelphiName(Version("Delphi 12 Athens"), "Demo"), "Delphi 12 Athens (-r Demo)");
    EXPECT_EQ(CustomVersionKey(Version("Delphi 12 Athens"), "Demo"),
              "Software\\Embarcadero\\Demo\\23.0");
    EXPECT_EQ(CustomVersionKey(Version("Delphi 5"), "Demo"), "Software\\Borland\\Demo\\5.0");
    EXPECT_EQ(CustomVersionKey(Version("Delphi 2007"), "Demo"), "Software\\Borland\\Demo\\5.0");
    EXPECT_EQ(CustomVersionKey(Version("Delphi 2009"), "Demo"), "Software\\CodeGear\\Demo\\6.0");
}

// In a double-byte code page a character's trail byte may have a backslash's value (表 in code
// page 932): the name is escaped by whole characters, so such a character stays whole. Elsewhere
// (UTF-8 on POSIX, 936) it has no such byte; where the code page lacks it, the test does not run.
TEST(CustomKeys, ADoubleByteKeyNameStaysWhole) {
    const std::string kanji = Utf8ToAnsi("\xE8\xA1\xA8");
    if (AnsiToUtf8(kanji) != "\xE8\xA1\xA8") {
        GTEST_SKIP() << "the ANSI code page has no such character";
    }
    EXPECT_EQ(CustomVersionText(Version("Delphi 12 Athens"), kanji + ":x"),
              "BDS23.0 (-r " + kanji + "%3Ax)");
}

TEST(PackageFolder, TheIdesOwnValueExpanded) {
    const TIdeSetting setting = Setting();
    EXPECT_EQ(PackageFolder(Version("Delphi XE"), setting, "$(BDSCOMMONDIR)\\Bpl"),
              PUB "RAD Studio\\8.0\\Bpl\\");
    EXPECT_EQ(PackageFolder(Version("Delphi 12 Athens"), setting, "$(BDSUSERDIR)\\Bpl\\"),
              DEV "Embarcadero\\Studio\\23.0\\Bpl\\");
    EXPECT_EQ(PackageFolder(Version("Delphi XE"), setting, "$(BDSPROJECTSDIR)\\Bpl"),
              DEV "RAD Studio\\Projects\\Bpl\\");
    EXPECT_EQ(PackageFolder(Version("Delphi 7"), setting, "D:\\Components\\Bpl"),
              "D:\\Components\\Bpl\\");
    EXPECT_EQ(PackageFolder(Version("Delphi 2010"), setting, "$(BDS)\\MyBpl"), "C:\\IDE\\MyBpl\\");
    // 2005 and 2006 have no versioned user folder yet.
    EXPECT_EQ(PackageFolder(Version("Delphi 2006"), setting, "$(BDSUSERDIR)\\Bpl"),
              DEV "Borland Studio Projects\\Bpl\\");
}

TEST(PackageFolder, OverridesFirstThenTheIdeThenTheEnvironment) {
    TIdeSetting setting = Setting();
    setting.overrides = {{"bdscommondir", "E:\\Shared\\RAD"}, {"Mine", "$(BDS)\\Mine"}};
    const TDelphiVersion& xe = Version("Delphi XE");
    EXPECT_EQ(PackageFolder(xe, setting, ""), "E:\\Shared\\RAD\\Bpl\\");
    EXPECT_EQ(PackageFolder(xe, setting, "$(MINE)"), "C:\\IDE\\Mine\\");

    ASSERT_TRUE(SetEnvVariable("BK_TEST_BPL", "F:\\Env\\Bpl"));
    ASSERT_TRUE(SetEnvVariable("BDS", "F:\\NotTheIde"));
    EXPECT_EQ(PackageFolder(xe, setting, "$(BK_TEST_BPL)"), "F:\\Env\\Bpl\\");
    EXPECT_EQ(PackageFolder(xe, setting, "$(BDS)\\Bpl"), "C:\\IDE\\Bpl\\");
    UnsetEnvVariable("BK_TEST_BPL");
    UnsetEnvVariable("BDS");
}

// $(Platform) is the library key's platform; $(Config) is nobody's unless the user gives it a
// value, and a path that keeps a reference is never written to.
TEST(PackageFolder, ThePlatformOfTheLibraryKey) {
    const struct {
        const char* platform;
        const char* output;
        const char* folder;
        bool unexpanded;
    } cases[] = {
        {"Win32", "$(BDSCOMMONDIR)\\Bpl\\$(Platform)",
         PUB "Embarcadero\\Studio\\37.0\\Bpl\\Win32\\", false},
        {"Win64", "$(BDSCOMMONDIR)\\Bpl\\$(PLATFORM)",
         PUB "Embarcadero\\Studio\\37.0\\Bpl\\Win64\\", false},
        {"Win64", "$(BDSCOMMONDIR)\\Bpl\\Win64", PUB "Embarcadero\\Studio\\37.0\\Bpl\\Win64\\",
         false},
        {"", "$(BDSCOMMONDIR)\\Bpl\\$(Platform)",
         PUB "Embarcadero\\Studio\\37.0\\Bpl\\$(Platform)\\", true},
        {"Win64", "D:\\Bpl\\$(Platform)\\$(Config)", "D:\\Bpl\\Win64\\$(Config)\\", true},
        {"Win32", "D:\\Bpl\\$(Platform", "D:\\Bpl\\$(Platform\\", false},
    };
    for (const auto& c : cases) {
        TIdeSetting setting = Setting();
        setting.platform = c.platform;
        const std::string folder = PackageFolder(Version("Delphi 13 Florence"), setting, c.output);
        EXPECT_EQ(folder, c.folder) << c.output;
        EXPECT_EQ(HoldsUnexpandedMacro(folder), c.unexpanded) << c.output;
    }
    TIdeSetting configured = Setting();
    configured.platform = "Win64";
    configured.overrides = {{"Config", "Release"}};
    EXPECT_EQ(
        PackageFolder(Version("Delphi 13 Florence"), configured, "D:\\Bpl\\$(Platform)\\$(Config)"),
        "D:\\Bpl\\Win64\\Release\\");
}

TEST(PackageFolder, UnknownFoldersStayAsReferences) {
    // Where the system names no documents folder, no folder is made up in their place (a bare
    // "\RAD Studio\8.0\Bpl" would lie below the root of whatever drive is current).
    TIdeSetting setting;
    EXPECT_EQ(PackageFolder(Version("Delphi XE"), setting, ""), "$(BDSCOMMONDIR)\\Bpl\\");
    EXPECT_EQ(PackageFolder(Version("Delphi 7"), setting, ""), "$(DELPHI)\\Projects\\Bpl\\");
    // Delphi 7 knows nothing of the BDS folders.
    EXPECT_EQ(PackageFolder(Version("Delphi 7"), Setting(), "$(BDSCOMMONDIR)\\Bpl"),
              "$(BDSCOMMONDIR)\\Bpl\\");
}

TEST(PackageFolder, TheInstallationFolderAsTheIdeNamesIt) {
    TIdeSetting setting = Setting();
    setting.root = "C:\\"; // an IDE whose executable lies directly below a drive root
    EXPECT_EQ(PackageFolder(Version("Delphi 7"), setting, ""), "C:\\Projects\\Bpl\\");
    setting.root = "C:\\Program Files (x86)\\Borland\\Delphi7\\";
    EXPECT_EQ(PackageFolder(Version("Delphi 7"), setting, "$(DELPHI)\\Projects\\Bpl"),
              "C:\\Program Files (x86)\\Borland\\Delphi7\\Projects\\Bpl\\");
}
#undef PUB
#undef DEV

} // namespace
} // namespace bk
