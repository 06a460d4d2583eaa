// Fuzzes the INI reader and writer on any file content: reads never fail and stay within the
// value limit; a written value reads back as written; writing leaves every other key's value as
// it was; writing the same value again leaves the file byte for byte as it was.
//
// Input: the value to write, a line feed, then the file content.
#include "platform/ini_file.h"
#include "scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

struct Key {
    const char* section;
    const char* name;
};

// The key the program writes, and neighbours that share its section or its name.
constexpr Key kWritten = {"RootPath", "Path"};
constexpr Key kOthers[] = {
    {"RootPath", "Paths"}, {"RootPat", "Path"}, {"Other", "Path"}, {"ROOTPATH", "Name"}, {"", ""},
    {"Other", "Name"}};

const std::string& ScratchFile() {
    static const bk::fuzz::ScratchFolder folder;
    static const std::string path = folder.Path() + "/Config.dat";
    return path;
}

std::string Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Save(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Values the reader gives back unchanged: no blanks at the ends, no enclosing quotes.
bool ReadsBackAsWritten(const std::string& value) {
    if (value.size() > bk::TIniFile::kMaxValueLength) {
        return false;
    }
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                           value.back() == '\t')) {
        return false;
    }
    return !(value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
             value.back() == value[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string::npos) {
        return 0;
    }
    std::string value = input.substr(0, lineEnd);
    if (value.find('\r') != std::string::npos) {
        return 0;
    }
    const std::string& path = ScratchFile();
    Save(path, input.substr(lineEnd + 1));

    bk::TIniFile ini(path);
    std::string before[std::size(kOthers)];
    for (size_t k = 0; k < std::size(kOthers); ++k) {
        before[k] = ini.ReadString(kOthers[k].section, kOthers[k].name, "\x01missing");
        if (before[k].size() > bk::TIniFile::kMaxValueLength) {
            std::abort();
        }
    }
    ini.WriteString(kWritten.section, kWritten.name, value);
    if (ReadsBackAsWritten(value) &&
        ini.ReadString(kWritten.section, kWritten.name, "\x01missing") != value) {
        std::abort();
    }
    for (size_t k = 0; k < std::size(kOthers); ++k) {
        if (ini.ReadString(kOthers[k].section, kOthers[k].name, "\x01missing") != before[k]) {
            std::abort();
        }
    }
    const std::string written = Load(path);
    ini.WriteString(kWritten.section, kWritten.name, value);
    if (Load(path) != written) {
        std::abort();
    }
    return 0;
}
