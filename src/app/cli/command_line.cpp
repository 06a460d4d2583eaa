// Parsing the command line and the usage text.
#include "app/cli/command_line.h"

#include "platform/code_page.h"
#include "platform/text_case.h"

namespace bk {

namespace {

struct Known {
    const char* name;
    CliCommand command;
};

constexpr Known kCommands[] = {
    {"list", CliCommand::List},       {"backup", CliCommand::Backup},
    {"restore", CliCommand::Restore}, {"verify", CliCommand::Verify},
    {"diff", CliCommand::Diff},       {"undo", CliCommand::Undo},
    {"help", CliCommand::Help},       {"?", CliCommand::Help},
};

// The word after "/", "-" or "--"; empty when the argument is not written as a switch.
std::string SwitchWord(const std::string& argument) {
    if (argument.rfind("--", 0) == 0) {
        return argument.substr(2);
    }
    if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
        return argument.substr(1);
    }
    return {};
}

// The word names an option or a command: "json" or "JSON", say.
bool Is(const std::string& word, const char* name) {
    return !word.empty() && SameTextAscii(word, name);
}

} // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CliRequest request;
    if (arguments.empty()) {
        return request;
    }
    // The first mistake is the one reported; the options are still taken from the whole line.
    std::string error;
    const auto wrong = [&error](const std::string& why) {
        if (error.empty()) {
            error = why;
        }
    };
    bool commandGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string word = SwitchWord(argument);
        if (Is(word, "json")) {
            request.json = true;
        } else if (Is(word, "force")) {
            request.force = true;
        } else if (Is(word, "backupdir")) {
            if (!request.backupDir.empty()) {
                wrong("/backupdir 只能给出一次");
            }
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                wrong("/backupdir 后面需要一个文件夹路径");
            } else {
                request.backupDir = arguments[++i];
            }
        } else if (!word.empty()) {
            const Known* known = nullptr;
            for (const Known& candidate : kCommands) {
                if (Is(word, candidate.name)) {
                    known = &candidate;
                }
            }
            if (commandGiven) {
                wrong("一次只能执行一个命令：" + AnsiToUtf8(argument));
            } else if (known == nullptr) {
                wrong("未知的命令：" + AnsiToUtf8(argument));
            } else {
                request.command = known->command;
            }
            commandGiven = true;
        } else if (!commandGiven) {
            wrong("未知的命令：" + AnsiToUtf8(argument));
            commandGiven = true;
        } else if (argument.empty()) {
            wrong("安装名称不能为空");
        } else {
            request.names.push_back(argument);
        }
    }
    if (!commandGiven) {
        wrong("没有给出命令");
    }
    if (request.force && request.command != CliCommand::Undo) {
        wrong("/force 只能与 /undo 一起使用");
    }
    const size_t count = request.names.size();
    if ((request.command == CliCommand::List || request.command == CliCommand::Help) && count > 0) {
        wrong(std::string("/") + CommandName(request.command) + " 不带参数");
    }
    if (request.command == CliCommand::Diff && count != 1) {
        wrong("/diff 需要且只需要一个安装名称");
    }
    if (!error.empty()) {
        request.command = CliCommand::Help;
        request.names.clear();
        request.error = error;
    }
    return request;
}

std::vector<std::string> UsageLines(CliProgram program) {
    const bool console = program == CliProgram::Console;
    return {
        console ? "用法：Bokarin.com 命令 [名称...] [/json] [/backupdir 文件夹]"
                : "用法：Bokarin.exe [命令 [名称...] [/json] [/backupdir 文件夹]]",
        console ? "  不带参数                 显示本说明" : "  不带参数                 打开窗口",
        "  /list                    列出检测到的Delphi版本及其备份",
        "  /backup [名称...]        备份指定版本（不指定则全部），再备份系统文件夹",
        "  /restore [名称...]       还原指定版本（不指定则全部），再还原系统文件夹",
        "  /verify [名称...]        检查备份文件是否完好",
        "  /diff 名称               显示还原将要更改的内容，不做任何更改",
        "  /undo [名称...] [/force] 撤销上次还原（此后又备份或还原过的版本需加 /force）",
        "  /help, /?                显示本说明",
        "  /json                    以一个JSON文档输出结果（供脚本使用）",
        "  /backupdir 文件夹        使用另一个备份文件夹（也可用环境变量 BOKARIN_BACKUP "
        "指定；默认为"
        "程序旁的 Backup）",
        "名称即 /list 显示的名称（如 \"Delphi 7\"），不区分大小写；命令也可写作 -backup 或 "
        "--backup。",
        "退出码：0 全部完成；1 已完成，但有文件被跳过或有版本失败；2 无法执行；64 用法错误。",
    };
}

const char* CommandName(CliCommand command) {
    switch (command) {
    case CliCommand::Window:
        return "window";
    case CliCommand::List:
        return "list";
    case CliCommand::Backup:
        return "backup";
    case CliCommand::Restore:
        return "restore";
    case CliCommand::Verify:
        return "verify";
    case CliCommand::Diff:
        return "diff";
    case CliCommand::Undo:
        return "undo";
    case CliCommand::Help:
        return "help";
    }
    return "";
}

} // namespace bk
