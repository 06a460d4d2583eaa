// The program's arguments from /proc/self/cmdline.
#include "platform/program_arguments.h"

#include <fstream>
#include <iterator>

namespace bk {

// Each argument in the file ends with a NUL, so no empty last argument arises, while empty
// arguments in between stay. The first entry, the program itself, is dropped, and an unreadable
// file gives no arguments.
std::vector<std::string> ProgramArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    return arguments;
}

} // namespace bk
