// Parsing the command line: the command, its names, and wrong usage.
#include "app/cli/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace bk {
namespace {

struct ParseCase {
    std::vector<std::string> arguments;
    CliCommand command;
    std::vector<std::string> names;
    bool wrong;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    for (const std::string& argument : c.arguments) {
        out << "[" << argument << "]";
    }
    return out;
}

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
};

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesTheCommandAndNamesOrWrongUsage) {
    const ParseCase& c = GetParam();
    const CliRequest request = ParseCommandLine(c.arguments);
    EXPECT_EQ(!request.error.empty(), c.wrong);
    EXPECT_EQ(request.command, c.command);
    if (!c.wrong) {
        EXPECT_EQ(request.names, c.names);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseCommandLineTest, testing::ValuesIn(kCases));

TEST(ParseCommandLine, ForceBelongsToUndo) {
    EXPECT_TRUE(ParseCommandLine({"/undo", "--force"}).force);
    EXPECT_FALSE(ParseCommandLine({"/undo"}).force);
}

} // namespace
} // namespace bk
