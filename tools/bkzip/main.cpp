// bkzip: lists, tests and extracts ZIP archives with the engine of Bokarin.
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

struct NamedCommand {
    const char* name;
    bk::bkzip::Command run;
};

const NamedCommand kCommands[] = {
    {"l", bk::bkzip::ListCommand},
    {"t", bk::bkzip::TestCommand},
    {"x", bk::bkzip::ExtractCommand},
};

void PrintUsage() {
    std::fputs("usage: bkzip l ARCHIVE                  list the entries\n"
               "       bkzip t ARCHIVE                  decode every entry and check its CRC-32\n"
               "       bkzip x ARCHIVE DESTDIR [MASK..] extract all entries, or those matching\n",
               stderr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return bk::bkzip::kExitUsage;
    }
    for (const NamedCommand& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    PrintUsage();
    return bk::bkzip::kExitUsage;
}
