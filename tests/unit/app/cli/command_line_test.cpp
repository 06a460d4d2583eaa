// Parsing the command line: the command, its names, and wrong usage.
#include "app/cli/command_line.h"

#include "language/language.h"
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

// One row of the parse table: the arguments handed to ParseCommandLine, the command and names
// expected back, and whether the line is wrong usage. Every row with wrong set also expects Help
// as the command, and for those rows the names are not compared.
struct ParseCase {
    std::vector<std::string> arguments;
    CliCommand command;
    std::vector<std::string> names;
    bool wrong;
};

// gtest prints this when a parameterised case fails. Each argument goes in brackets so that an
// empty argument and spaces inside a name stay visible; for example {"/backup", ""} prints as
// [/backup][].
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    for (const std::string& argument : c.arguments) {
        out << "[" << argument << "]";
    }
    return out;
}

// The valid rows show that /, - and -- all introduce a switch, and that letter case does not
// matter ("-LIST", "/Backup"). A switch's own word such as /FORCE after /undo is not taken as a
// name. The rows after the first comment pin down which lines count as wrong.
const ParseCase kCases[] = {
    {{}, CliCommand::Window, {}, false},
    {{"/list"}, CliCommand::List, {}, false},
    {{"-LIST"}, CliCommand::List, {}, false},
    {{"--list"}, CliCommand::List, {}, false},
    {{"/backup"}, CliCommand::Backup, {}, false},
    {{"/Backup", "Delphi 7", "delphi xe"}, CliCommand::Backup, {"Delphi 7", "delphi xe"}, false},
    {{"-restore", "Delphi 7"}, CliCommand::Restore, {"Delphi 7"}, false},
    {{"--verify"}, CliCommand::Verify, {}, false},
    {{"/diff", "Delphi 7"}, CliCommand::Diff, {"Delphi 7"}, false},
    {{"/undo", "Delphi XE"}, CliCommand::Undo, {"Delphi XE"}, false},
    {{"/undo", "/FORCE", "Delphi XE"}, CliCommand::Undo, {"Delphi XE"}, false},
    {{"/help"}, CliCommand::Help, {}, false},
    {{"/?"}, CliCommand::Help, {}, false},
    {{"-?"}, CliCommand::Help, {}, false},
    // Wrong usage: unknown command, a name first, two commands, names where none belong, /diff
    // without exactly one name, an empty name, a bare switch character.
    {{"/frobnicate"}, CliCommand::Help, {}, true},
    {{"Delphi 7"}, CliCommand::Help, {}, true},
    {{"/backup", "/restore"}, CliCommand::Help, {}, true},
    {{"/list", "Delphi 7"}, CliCommand::Help, {}, true},
    {{"/help", "me"}, CliCommand::Help, {}, true},
    {{"/diff"}, CliCommand::Help, {}, true},
    {{"/diff", "Delphi 7", "Delphi XE"}, CliCommand::Help, {}, true},
    {{"/backup", ""}, CliCommand::Help, {}, true},
    {{"/backup", "/force"}, CliCommand::Help, {}, true},
    {{"/"}, CliCommand::Help, {}, true},
    {{"--"}, CliCommand::Help, {}, true},
    // /lang and its language stand anywhere; without a language it knows it is wrong usage.
    {{"/lang", "en", "/diff", "Delphi 7"}, CliCommand::Diff, {"Delphi 7"}, false},
    {{"/list", "-LANG", "zh"}, CliCommand::List, {}, false},
    {{"/list", "/lang", "fr"}, CliCommand::Help, {}, true},
    {{"/list", "/lang"}, CliCommand::Help, {}, true},
};

// The fixture adds nothing; each instance gets one row of kCases through GetParam.
class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// No row in kCases uses /json or /backupdir, so every case also expects json off and backupDir
// empty. Names are compared only on valid lines, so whatever names a wrong line gathered are left
// unchecked.
TEST_P(ParseCommandLineTest, GivesTheCommandAndNamesOrWrongUsage) {
    const ParseCase& c = GetParam();
    const CliRequest request = ParseCommandLine(c.arguments);
    EXPECT_EQ(!request.error.empty(), c.wrong);
    EXPECT_EQ(request.command, c.command);
    EXPECT_FALSE(request.json);
    EXPECT_TRUE(request.backupDir.empty());
    if (!c.wrong) {
        EXPECT_EQ(request.names, c.names);
    }
}

// Makes one test per row of kCases, all under the Cases prefix.
INSTANTIATE_TEST_SUITE_P(Cases, ParseCommandLineTest, testing::ValuesIn(kCases));

// Adds the json flag and the backup folder to a parse row. ParseOptionsTest compares every field
// even on wrong lines, so these rows also fix what a wrong line keeps. For example, a lone /json
// still sets json, and "/backupdir A /backupdir B" keeps "B" while being wrong.
struct OptionCase {
    std::vector<std::string> arguments;
    CliCommand command;
    std::vector<std::string> names;
    bool json;
    std::string backupDir;
    bool wrong;
};

// Reuses the ParseCase printer, so a failure shows only the arguments.
std::ostream& operator<<(std::ostream& out, const OptionCase& c) {
    return out << ParseCase{c.arguments, c.command, c.names, c.wrong};
}

// /backupdir always takes the next argument as its path. That is why in "-BackupDir", "Delphi XE"
// the second argument becomes the folder and not a second name. An empty path after /backupdir is
// wrong usage and leaves backupDir empty.
const OptionCase kOptionCases[] = {
    // The options stand anywhere, written as switches are, and leave the names alone.
    {{"/list", "/json"}, CliCommand::List, {}, true, "", false},
    {{"--JSON", "/verify", "Delphi 7"}, CliCommand::Verify, {"Delphi 7"}, true, "", false},
    {{"/backup", "Delphi 7", "-json", "Delphi XE"},
     CliCommand::Backup,
     {"Delphi 7", "Delphi XE"},
     true,
     "",
     false},
    {{"/backupdir", "D:\\Backups", "/restore", "Delphi 7"},
     CliCommand::Restore,
     {"Delphi 7"},
     false,
     "D:\\Backups",
     false},
    {{"/restore", "Delphi 7", "-BackupDir", "Delphi XE"},
     CliCommand::Restore,
     {"Delphi 7"},
     false,
     "Delphi XE",
     false},
    {{"/diff", "Delphi 7", "/backupdir", "\\\\server\\share\\bk", "/json"},
     CliCommand::Diff,
     {"Delphi 7"},
     true,
     "\\\\server\\share\\bk",
     false},
    // The path after /backupdir is taken as it is, even when it looks like a switch.
    {{"/backupdir", "/list", "/list"}, CliCommand::List, {}, false, "/list", false},
    // Options without a command, /backupdir without a path or twice: wrong usage. A wrong line
    // that asks for JSON still gets JSON.
    {{"/json"}, CliCommand::Help, {}, true, "", true},
    {{"/backupdir", "D:\\B"}, CliCommand::Help, {}, false, "D:\\B", true},
    {{"/list", "/backupdir"}, CliCommand::Help, {}, false, "", true},
    {{"/list", "/backupdir", ""}, CliCommand::Help, {}, false, "", true},
    {{"/list", "/backupdir", "A", "/backupdir", "B"}, CliCommand::Help, {}, false, "B", true},
    {{"/frobnicate", "/json"}, CliCommand::Help, {}, true, "", true},
    {{"/json", "/list", "Delphi 7"}, CliCommand::Help, {}, true, "", true},
};

class ParseOptionsTest : public testing::TestWithParam<OptionCase> {};

// Unlike the ParseCase test, names, json and backupDir are checked whatever the value of wrong.
TEST_P(ParseOptionsTest, TakesJsonAndBackupDirAnywhere) {
    const OptionCase& c = GetParam();
    const CliRequest request = ParseCommandLine(c.arguments);
    EXPECT_EQ(!request.error.empty(), c.wrong);
    EXPECT_EQ(request.command, c.command);
    EXPECT_EQ(request.json, c.json);
    EXPECT_EQ(request.backupDir, c.backupDir);
    EXPECT_EQ(request.names, c.names);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseOptionsTest, testing::ValuesIn(kOptionCases));

// Checks the usage text for both programs: the first line names the program, the second describes
// its no-argument behaviour, and both texts mention /json and /backupdir somewhere.
TEST(UsageLines, NameTheProgramAndWhatItDoesWithoutArguments) {
    const std::vector<std::string> window = UsageLines(CliProgram::Window);
    const std::vector<std::string> console = UsageLines(CliProgram::Console);
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(window.front().rfind("用法：Bokarin.exe", 0), 0u);
    EXPECT_EQ(console.front().rfind("用法：Bokarin.com", 0), 0u);
    EXPECT_NE(window[1].find("打开窗口"), std::string::npos);
    EXPECT_NE(console[1].find("显示本说明"), std::string::npos);
    // Loops over pointers to both vectors so the same option check runs on each without copying
    // them.
    for (const std::vector<std::string>* lines : {&window, &console}) {
        bool json = false, backupDir = false;
        for (const std::string& line : *lines) {
            json = json || line.find("/json") != std::string::npos;
            backupDir = backupDir || line.find("/backupdir") != std::string::npos;
        }
        EXPECT_TRUE(json && backupDir);
    }
}

// /lang beats BOKARIN_LANG, which beats the user's interface language; a /lang naming no language
// it knows stays for the parser, and the variable's unknown value counts as none.
TEST(ChooseLanguage, TakesLangThenTheVariableThenTheSystem) {
    // Saves the variable so the test can put it back at the end. An empty saved value is restored
    // as unset.
    const std::string saved = GetEnvVariable("BOKARIN_LANG");
    // arguments go into ChooseLanguage, variable is the value set for BOKARIN_LANG, rest is what
    // ChooseLanguage should hand back, and language is the current language expected afterwards.
    struct Case {
        std::vector<std::string> arguments;
        const char* variable;
        std::vector<std::string> rest;
        TLanguage language;
    };
    // A known /lang wins over the variable in either case of letters. "zh_CN" in the variable
    // still counts as Chinese. The unknown "fr" is left in the arguments for the parser, and the
    // variable decides the language.
    const Case cases[] = {
        {{"/list", "/lang", "en"}, "zh", {"/list"}, TLanguage::English},
        {{"--Lang", "ZH", "/list"}, "en", {"/list"}, TLanguage::Chinese},
        {{"/list"}, "en", {"/list"}, TLanguage::English},
        {{"/list"}, "zh_CN", {"/list"}, TLanguage::Chinese},
        {{"/lang", "fr", "/list"}, "en", {"/lang", "fr", "/list"}, TLanguage::English},
    };
    for (const Case& c : cases) {
        // Starts each case from the opposite of the expected language, so a pass proves
        // ChooseLanguage set it rather than leaving it as it was.
        SetCurrentLanguage(c.language == TLanguage::Chinese ? TLanguage::English
                                                            : TLanguage::Chinese);
        SetEnvVariable("BOKARIN_LANG", c.variable);
        // The returned arguments lack a recognised /lang and its value, but keep an unrecognised
        // one.
        EXPECT_EQ(ChooseLanguage(c.arguments), c.rest) << c.variable;
        EXPECT_EQ(CurrentLanguage(), c.language) << c.variable;
    }
    // Neither: the system's, the same on every call whatever the language was.
    UnsetEnvVariable("BOKARIN_LANG");
    // Two calls start from different languages. Getting the same result both times shows the
    // system language was read and the earlier one was not simply kept.
    SetCurrentLanguage(TLanguage::English);
    ChooseLanguage({});
    const TLanguage system = CurrentLanguage();
    SetCurrentLanguage(TLanguage::Chinese);
    ChooseLanguage({});
    EXPECT_EQ(CurrentLanguage(), system);

    // Sets the language and the variable back so later tests in the process start from Chinese and
    // the saved variable.
    SetCurrentLanguage(TLanguage::Chinese);
    if (saved.empty()) {
        UnsetEnvVariable("BOKARIN_LANG");
    } else {
        SetEnvVariable("BOKARIN_LANG", saved);
    }
}

// /force is accepted before or after /undo and is not counted as a name. With any other command it
// makes the line wrong usage, which yields Help and an error.
TEST(ParseCommandLine, ForceBelongsToUndoAloneWhereverItStands) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/undo", "Delphi 7", "/force"},
          std::vector<std::string>{"-FORCE", "/undo", "Delphi 7"}}) {
        const CliRequest request = ParseCommandLine(arguments);
        EXPECT_TRUE(request.error.empty()) << request.error;
        EXPECT_TRUE(request.force);
        EXPECT_EQ(request.names, std::vector<std::string>{"Delphi 7"});
    }
    // Without /force the flag stays off.
    EXPECT_FALSE(ParseCommandLine({"/undo"}).force);
    for (const char* command : {"/restore", "/backup", "/list"}) {
        const CliRequest request = ParseCommandLine({command, "/force"});
        EXPECT_EQ(request.command, CliCommand::Help) << command;
        EXPECT_FALSE(request.error.empty()) << command;
    }
}

// The double-dash form is accepted as well.
TEST(ParseCommandLine, ForceBelongsToUndo) {
    EXPECT_TRUE(ParseCommandLine({"/undo", "--force"}).force);
    EXPECT_FALSE(ParseCommandLine({"/undo"}).force);
}

} // namespace
} // namespace bk
