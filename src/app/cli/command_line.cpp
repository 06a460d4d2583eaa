// Parsing the command line and the usage text.
#include "app/cli/command_line.h"

#include "app/commands/texts.h"
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/text_case.h"
#include "platform/ui_language.h"

namespace bk {

namespace {

struct Known {
    const char* name;
    CliCommand command;
};

// "?" is a second name for help; each name is matched ignoring ASCII letter case.
constexpr Known kCommands[] = {
    {"list", CliCommand::List},       {"backup", CliCommand::Backup},
    {"restore", CliCommand::Restore}, {"verify", CliCommand::Verify},
    {"diff", CliCommand::Diff},       {"undo", CliCommand::Undo},
    {"help", CliCommand::Help},       {"?", CliCommand::Help},
};

// The word after "/", "-" or "--"; empty when the argument is not written as a switch.
std::string SwitchWord(const std::string& argument) {
    // "--" is tested before the single dash so "--json" yields "json", not "-json"; a bare "-" or
    // "/" yields an empty word and is taken as a plain argument.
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
    // An empty word never matches, so plain arguments never read as options or commands.
    return !word.empty() && SameTextAscii(word, name);
}

} // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CliRequest request;
    // No arguments at all means the window command, with no error.
    if (arguments.empty()) {
        return request;
    }
    // The first mistake is the one reported; the options are still taken from the whole line.
    std::string error;
    // Only the first message is kept, yet parsing goes on so /json and /backupdir further along
    // are still set.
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
        } else if (Is(word, "lang")) {
            // Taken by ChooseLanguage before anything is worded; here only checked.
            TLanguage language;
            // When the next argument is no known language it is not consumed and is parsed on its
            // own.
            if (i + 1 == arguments.size() || !LanguageFromName(arguments[i + 1], language)) {
                wrong(Text(texts::kLangNeedsName));
            } else {
                ++i;
            }
        } else if (Is(word, "backupdir")) {
            // A second /backupdir is reported, but its folder still replaces the first.
            if (!request.backupDir.empty()) {
                wrong(Text(texts::kBackupDirTwice));
            }
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                wrong(Text(texts::kBackupDirNeedsFolder));
            } else {
                request.backupDir = arguments[++i];
            }
        } else if (!word.empty()) {
            // Any other switch word, known command or not, lands here.
            const Known* known = nullptr;
            for (const Known& candidate : kCommands) {
                if (Is(word, candidate.name)) {
                    known = &candidate;
                }
            }
            if (commandGiven) {
                wrong(Format(texts::kOneCommandOnly, AnsiToUtf8(argument)));
            } else if (known == nullptr) {
                wrong(Format(texts::kUnknownCommand, AnsiToUtf8(argument)));
            } else {
                request.command = known->command;
            }
            // Set even after an error, so the arguments that follow are read as names rather than
            // each reported as another unknown command.
            commandGiven = true;
        } else if (!commandGiven) {
            // A plain argument before any command is the first error: "D11 /backup" reports "D11"
            // unknown, and the later /backup's own complaint is dropped.
            wrong(Format(texts::kUnknownCommand, AnsiToUtf8(argument)));
            commandGiven = true;
        } else if (argument.empty()) {
            wrong(Text(texts::kEmptyName));
        } else {
            request.names.push_back(argument);
        }
    }
    if (!commandGiven) {
        wrong(Text(texts::kNoCommand));
    }
    // Checked after the loop because /force may come before the command.
    if (request.force && request.command != CliCommand::Undo) {
        wrong(Text(texts::kForceOnlyWithUndo));
    }
    const size_t count = request.names.size();
    if ((request.command == CliCommand::List || request.command == CliCommand::Help) && count > 0) {
        wrong(Format(texts::kTakesNoArguments, CommandName(request.command)));
    }
    if (request.command == CliCommand::Diff && count != 1) {
        wrong(Text(texts::kDiffNeedsOneName));
    }
    // Wrong usage becomes help with no names; json, force and backupDir keep what was parsed.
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
        Text(console ? texts::kUsageConsole : texts::kUsageWindow),
        Text(console ? texts::kUsageNoArgumentsConsole : texts::kUsageNoArgumentsWindow),
        Text(texts::kUsageList),
        Text(texts::kUsageBackup),
        Text(texts::kUsageRestore),
        Text(texts::kUsageVerify),
        Text(texts::kUsageDiff),
        Text(texts::kUsageUndo),
        Text(texts::kUsageHelp),
        Text(texts::kUsageJson),
        Text(texts::kUsageBackupDir),
        Text(texts::kUsageLang),
        Text(texts::kUsageNames),
        Text(texts::kUsageExitCodes),
    };
}

std::vector<std::string> ChooseLanguage(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    bool named = false;
    TLanguage language = TLanguage::Chinese;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A /lang without a language it knows stays for the parser to report.
        if (Is(SwitchWord(arguments[i]), "lang") && i + 1 < arguments.size() &&
            LanguageFromName(arguments[i + 1], language)) {
            named = true;
            ++i;
            continue;
        }
        rest.push_back(arguments[i]);
    }
    // Order of choice: the /lang switch, then BOKARIN_LANG, then the user interface language.
    if (!named && !LanguageFromName(GetEnvVariable("BOKARIN_LANG"), language)) {
        language = UserInterfaceIsChinese() ? TLanguage::Chinese : TLanguage::English;
    }
    SetCurrentLanguage(language);
    return rest;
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
    // Reached only by a value outside the enumeration; every listed command returns its name
    // above.
    return "";
}

} // namespace bk
