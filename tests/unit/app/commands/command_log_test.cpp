// The command log: one line per entry with its fields, and the move aside at 1 MiB.
#include "app/commands/command_log.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace bk {
namespace {

// The file's lines (CR LF ends), the byte-order mark left out.
std::vector<std::string> Lines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// "YYYY-MM-DD hh:mm:ss | " at the start.
bool Stamped(const std::string& line) {
    const std::string shape = "dddd-dd-dd dd:dd:dd | ";
    if (line.size() < shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i]))
                            : line[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

TEST(CommandLog, AppendsOneStampedLinePerStep) {
    test::ScratchFolder scratch;
    CommandLog log(scratch.SystemPath("Backup\\Bokarin.log"));
    log.Append("backup", "Delphi 7", "C:\\B\\7\\Bpl.dat", "完成，4 个文件");
    log.Append("restore", "System32", "Regedit.exe /s \"x\"", "失败：注册表导入\r\n未成功");
    const std::string text = test::ReadFile(scratch.Path() / "Backup" / "Bokarin.log");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Stamped(lines[0])) << lines[0];
    EXPECT_TRUE(Stamped(lines[1])) << lines[1];
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF"
                         "2",
                         0),
              0u)
        << "no byte-order mark first";
    EXPECT_NE(text.find(" | backup | Delphi 7 | C:\\B\\7\\Bpl.dat | 完成，4 个文件\r\n"),
              std::string::npos);
    // A line break inside a field stays on the step's one line.
    EXPECT_NE(text.find("失败：注册表导入  未成功\r\n"), std::string::npos);
}

TEST(CommandLog, AFullLogMovesAsideAndStartsAfresh) {
    test::ScratchFolder scratch;
    const std::string path = scratch.SystemPath("Bokarin.log");
    test::WriteFile(scratch.Path() / "Bokarin.log.1", "the oldest log\r\n");
    test::WriteFile(scratch.Path() / "Bokarin.log", std::string(CommandLog::kRotateAt - 1, 'x'));
    CommandLog log(path);
    log.Append("verify", "Delphi 7", "a", "b"); // still below the limit before this line
    const std::string grown = test::ReadFile(scratch.Path() / "Bokarin.log");
    EXPECT_GT(grown.size(), static_cast<size_t>(CommandLog::kRotateAt));
    log.Append("verify", "Delphi 7", "c", "d");
    EXPECT_EQ(test::ReadFile(scratch.Path() / "Bokarin.log.1"), grown);
    const std::string fresh = test::ReadFile(scratch.Path() / "Bokarin.log");
    EXPECT_NE(fresh.find(" | verify | Delphi 7 | c | d\r\n"), std::string::npos);
    EXPECT_LT(fresh.size(), 200u);
    EXPECT_EQ(fresh.rfind("\xEF\xBB\xBF", 0), 0u);
}

} // namespace
} // namespace bk
