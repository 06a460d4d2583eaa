// bkzip: lists, tests, extracts, creates and updates ZIP archives with the engine of Bokarin.
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

// Pairs a subcommand word with the function that runs it; main compares argv[1] to name exactly,
// so "l" matches but "list" does not.
struct NamedCommand {
    const char* name;
    bk::bkzip::Command run;
};

// Searched linearly in this order, so if two entries shared a name only the first would ever run.
const NamedCommand kCommands[] = {
    {"l", bk::bkzip::ListCommand},
    {"t", bk::bkzip::TestCommand},
    {"x", bk::bkzip::ExtractCommand},
    {"a", bk::bkzip::AddCommand},
};

void PrintUsage() {
    std::fputs(
        "usage: bkzip l ARCHIVE                  list the entries\n"
        "       bkzip t ARCHIVE                  decode every entry and check its CRC-32\n"
        "       bkzip x [-jN] ARCHIVE DESTDIR [MASK..]\n"
        "                                        extract all entries, or those matching\n"
        "       bkzip a [-0..-9] [-r|-f] [-jN] ARCHIVE ROOTDIR [FILE|MASK..]\n"
        "                                        create or update, names relative to ROOTDIR\n"
        "  -jN: N worker threads (-j1: one thread; default one per core, at most 8)\n",
        stderr);
}

} // namespace

int main(int argc, char** argv) {
    // With no subcommand word at all, usage goes to stderr and the process exits with the usage
    // code.
    if (argc < 2) {
        PrintUsage();
        return bk::bkzip::kExitUsage;
    }
    for (const NamedCommand& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            // The program name and the subcommand word are dropped, so "bkzip x -j2 a.zip out"
            // passes {"-j2", "a.zip", "out"} to ExtractCommand.
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    // An unknown subcommand gets the same usage text and exit code as a missing one.
    PrintUsage();
    return bk::bkzip::kExitUsage;
}
