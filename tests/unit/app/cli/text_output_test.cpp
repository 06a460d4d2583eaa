// The command line's text output: the code page of a file or a pipe, the console's progress
// line, and what the progress printer shows in each.
#include "app/cli/text_output.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

constexpr unsigned kUtf8 = 65001;
constexpr unsigned kAnsi = 1252;

// A file, a pipe or a console whose code page holds ASCII only, recording every write.
class RecordedDevice : public OutputDevice {
public:
    struct Written {
        std::string text;
        unsigned codePage;
    };

    explicit RecordedDevice(bool console, unsigned codePage = kAnsi)
        : console_(console), codePage_(codePage) {}

    bool IsConsole() const override { return console_; }
    unsigned CodePage() const override { return codePage_; }
    bool Holds(unsigned codePage, const std::string& text) const override {
        if (codePage == kUtf8) {
            return true;
        }
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                return false;
            }
        }
        return true;
    }
    int Columns() const override { return columns; }
    void Write(const std::string& text, unsigned codePage) override {
        writes.push_back({text, codePage});
    }

    std::string All() const {
        std::string all;
        for (const auto& write : writes) {
            all += write.text;
        }
        return all;
    }

    std::vector<Written> writes;
    int columns = 30;

private:
    bool console_;
    unsigned codePage_;
};

// The text followed by blanks, and "\r" blanks "\r", built in place: GCC 12 at -O3 takes
// "text" + std::string(n, ' ') for an overlapping copy.
std::string Padded(const char* text, size_t blanks) {
    std::string padded = text;
    padded.append(blanks, ' ');
    return padded;
}
std::string Cleared(size_t blanks) {
    return Padded("\r", blanks) + '\r';
}

TEST(TextOutputToAFile, KeepsTheReadersCodePageUntilALineNeedsMoreThenStaysUTF8) {
    RecordedDevice file(false);
    TextOutput output(file, "plain own texts", "\r\n");
    output.Line("Delphi 7");
    output.Line("  root: C:\\Délphi");
    output.Line("Delphi XE");
    ASSERT_EQ(file.writes.size(), 3u);
    EXPECT_EQ(file.writes[0].text, "Delphi 7\r\n");
    EXPECT_EQ(file.writes[0].codePage, kAnsi);
    EXPECT_EQ(file.writes[1].codePage, kUtf8);
    // The rest stays UTF-8, so a reader who met UTF-8 reads on in UTF-8.
    EXPECT_EQ(file.writes[2].codePage, kUtf8);
}

TEST(TextOutputToAFile, IsUTF8FromTheFirstLineWhenItsCodePageCannotHoldTheProgramsTexts) {
    RecordedDevice file(false);
    TextOutput output(file, "执行任务完成！", "\r\n");
    output.Line("Delphi 7");
    ASSERT_EQ(file.writes.size(), 1u);
    EXPECT_EQ(file.writes[0].codePage, kUtf8);
}

TEST(TextOutputToAFile, ShowsNoProgressLine) {
    RecordedDevice file(false);
    TextOutput output(file, "", "\n");
    output.Progress("正在备份 Delphi 7   5%");
    output.EndProgress();
    output.Line("done");
    ASSERT_EQ(file.writes.size(), 1u);
    EXPECT_EQ(file.writes[0].text, "done\n");
}

TEST(TextOutputToAConsole, DrawsOneProgressLineOverTheLastAndClearsItForTheNextLine) {
    RecordedDevice console(true);
    TextOutput output(console, "执行任务完成！", "\r\n");
    output.Progress("step 1");
    output.Progress("step 1");
    output.Progress("step 22");
    output.Line("完成");
    ASSERT_EQ(console.writes.size(), 4u);
    // Padded to one cell short of the width, so a shorter text covers a longer one.
    EXPECT_EQ(console.writes[0].text, Padded("\rstep 1", 23));
    EXPECT_EQ(console.writes[1].text, Padded("\rstep 22", 22));
    EXPECT_EQ(console.writes[2].text, Cleared(29));
    EXPECT_EQ(console.writes[3].text, "完成\r\n");
    // A line that fits no more: cut at the width, never in the middle of a character.
    console.writes.clear();
    output.Progress("正在还原 Delphi 7  45%  SynEdit_R7.bpl");
    ASSERT_EQ(console.writes.size(), 1u);
    EXPECT_EQ(console.writes[0].text, "\r正在还原 Delphi 7  45%  SynEd");
    output.EndProgress();
    output.EndProgress();
    EXPECT_EQ(console.writes.size(), 2u);
}

// Names come from files and keys: what they hold never acts on the console or the file's
// reader. The program's own line breaks stay.
TEST(TextOutput, WritesNoControlCharacterOfANameRaw) {
    for (const bool console : {false, true}) {
        RecordedDevice device(console, kUtf8);
        TextOutput output(device, "", "\r\n");
        output.Line("提示：完成\n\n未安装 evil\x1B]0;title\x07\rOK \xE2\x80\xAE"
                    "lpb.exe\tx");
        output.Progress("正在备份 a\nb\x1B[2J");
        output.Line("");
        ASSERT_EQ(device.writes.size(), console ? 4u : 2u);
        EXPECT_EQ(device.writes[0].text,
                  "提示：完成\n\n未安装 evil\\x1B]0;title\\x07\\x0DOK \\u202Elpb.exe\\x09x\r\n");
        if (console) {
            EXPECT_EQ(device.writes[1].text.substr(0, 27), "\r正在备份 a\\x0Ab\\x1B[2J");
        }
    }
}

struct ColumnsCase {
    std::string text;
    size_t columns;
    std::string fitted;
};

const ColumnsCase kColumns[] = {
    {"abc", 5, "abc  "},
    {"abcdef", 3, "abc"},
    {"中文", 4, "中文"},
    // A wide character that would stick out by one cell is left out, the cell padded.
    {"中文", 3, "中 "},
    {"a：b", 3, "a："},
    {"é!", 1, "é"},
    {"", 2, "  "},
};

class FitToColumnsTest : public testing::TestWithParam<ColumnsCase> {};

TEST_P(FitToColumnsTest, CutsAndPadsByCells) {
    const ColumnsCase& c = GetParam();
    EXPECT_EQ(FitToColumns(c.text, c.columns), c.fitted);
    EXPECT_EQ(DisplayColumns(FitToColumns(c.text, c.columns)), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitToColumnsTest, testing::ValuesIn(kColumns));

TEST(ProgressPrinter, InAFileGivesOneLinePerInstallationAndNoPercentages) {
    RecordedDevice file(false, kUtf8);
    TextOutput output(file, "", "\n");
    {
        ProgressPrinter progress(output, "正在备份");
        progress.Reached("Delphi 7");
        progress.AtFile("C:\\D7\\Projects\\Bpl\\a.bpl");
        progress.Percent(50);
        progress.Reached("系统文件夹");
        progress.JobFailed("备份Bpl出错啦！");
        progress.Percent(100);
    }
    EXPECT_EQ(file.All(), "正在备份：Delphi 7\n正在备份：系统文件夹\n提示：备份Bpl出错啦！\n");
    EXPECT_EQ(file.All().find('\r'), std::string::npos);
}

TEST(ProgressPrinter, InAConsoleRedrawsPercentageAndFileNameAndClearsAtTheEnd) {
    RecordedDevice console(true);
    console.columns = 60;
    TextOutput output(console, "", "\n");
    {
        ProgressPrinter progress(output, "正在备份");
        progress.Reached("Delphi 7");
        progress.Percent(5);
        progress.Percent(5);
        progress.AtFile("C:\\D7\\Projects\\Bpl\\SynEdit_R7.bpl");
        progress.Percent(45);
        progress.JobFailed("备份Bpl出错啦！");
    }
    std::vector<std::string> shown;
    for (const auto& write : console.writes) {
        const size_t end = write.text.find_last_not_of(' ');
        shown.push_back(write.text.substr(0, end + 1));
    }
    const std::vector<std::string> expected{
        "\r正在备份 Delphi 7",
        "\r正在备份 Delphi 7    5%",
        "\r正在备份 Delphi 7    5%  SynEdit_R7.bpl",
        "\r正在备份 Delphi 7   45%  SynEdit_R7.bpl",
        Cleared(59),
        "提示：备份Bpl出错啦！\n",
    };
    EXPECT_EQ(shown, expected);
}

} // namespace
} // namespace bk
