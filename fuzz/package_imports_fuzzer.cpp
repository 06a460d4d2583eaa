// Fuzzes the package import reader on any file content, and the search for the packages it
// names: reading never fails other than with a named problem, and what it gives is a list of
// real names, each once.
//
// Input: the file content.
#include "catalogue/package_imports.h"
#include "catalogue/package_search.h"
#include "platform/memory_stream.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The reader's bounds: no more names than this, none longer than the longest path.
constexpr size_t kMaxImports = 4096;
constexpr size_t kMaxNameLength = 259;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameLength &&
           std::none_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bk::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    const bk::TPackageImports imports = bk::ReadPackageImports(stream);
    // A stream in memory is always readable: only the content can be wrong.
    Require(imports.outcome != bk::TImportsOutcome::CannotOpen);
    if (imports.outcome == bk::TImportsOutcome::NotReadable) {
        Require(imports.dlls.empty() && !imports.problem.empty());
        return 0;
    }
    Require(imports.problem.empty() && imports.dlls.size() <= kMaxImports);
    std::set<std::string> seen;
    for (const std::string& name : imports.dlls) {
        Require(IsName(name));
        Require(seen.insert(bk::UpperAscii(name)).second);
    }

    // A disk that holds every other package: the missing ones are the rest, in order.
    const bk::TPackageSearchPlaces places = {"C:\\RAD\\bin", {"C:\\Windows\\System32"}, {}};
    size_t asked = 0;
    const auto missing =
        bk::MissingImportedPackages("C:\\Pkg\\dclX.bpl", imports.dlls, places,
                                    [&](const std::string&) { return ++asked % 2 == 0; });
    auto from = imports.dlls.begin();
    for (const std::string& name : missing) {
        from = std::find(from, imports.dlls.end(), name);
        Require(from != imports.dlls.end());
        Require(name.size() >= 4 && bk::SameTextAscii(name.substr(name.size() - 4), ".bpl"));
        ++from;
    }
    return 0;
}
