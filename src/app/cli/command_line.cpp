// Parsing the command line and the usage text.
#include "app/cli/command_line.h"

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

CliRequest Wrong(const std::string& why) {
    CliRequest request;
    request.command = CliCommand::Help;
    request.error = why;
    return request;
}

} // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CliRequest request;
    if (arguments.empty()) {
        return request;
    }
    const std::string word = SwitchWord(arguments[0]);
    bool found = false;
    for (const Known& known : kCommands) {
        if (!word.empty() && SameTextAscii(word, known.name)) {
            request.command = known.command;
            found = true;
        }
    }
    if (!found) {
        return Wrong("未知的命令：" + arguments[0]);
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (request.command == CliCommand::Undo &&
            SameTextAscii(SwitchWord(arguments[i]), "force")) {
            request.force = true;
            continue;
        }
        if (!SwitchWord(arguments[i]).empty()) {
            return Wrong("一次只能执行一个命令：" + arguments[i]);
        }
        if (arguments[i].empty()) {
            return Wrong("安装名称不能为空");
        }
        request.names.push_back(arguments[i]);
    }
    const size_t count = request.names.size();
    if ((request.command == CliCommand::List || request.command == CliCommand::Help) && count > 0) {
        return Wrong(std::string("/") + CommandName(request.command) + " 不带参数");
    }
    if (request.command == CliCommand::Diff && count != 1) {
        return Wrong("/diff 需要且只需要一个安装名称");
    }
    return request;
}

std::vector<std::string> UsageLines() {
    return {
        "用法：Bokarin.exe [命令 [名称...]]",
        "  不带参数                 打开窗口",
        "  /list                    列出检测到的Delphi版本及其备份",
        "  /backup [名称...]        备份指定版本（不指定则全部），再备份系统文件夹",
        "  /restore [名称...]       还原指定版本（不指定则全部），再还原系统文件夹",
        "  /verify [名称...]        检查备份文件是否完好",
        "  /diff 名称               显示还原将要更改的内容，不做任何更改",
        "  /undo [名称...] [/force] 撤销上次还原（此后又备份或还原过的版本需加 /force）",
        "  /help, /?                显示本说明",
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
