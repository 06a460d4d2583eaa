// Fuzzes extraction as a restore runs it: any bytes as the archive, the entries chosen by "*.*"
// (or all of them), folders re-created, files replaced, attributes kept, every method the
// reader knows. Whatever the archive says, nothing may be created, changed or removed outside
// the destination folder, and the reader may fail only through the engine's own exceptions.
#include "platform/exceptions.h"
#include "scratch_folder.h"
#include "write_guard.h"
#include "zip/unzipper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Places {
    bk::fuzz::ScratchFolder scratch;
    std::string archive = scratch.Path() + "/Bpl.dat";
    std::string destination = scratch.Path() + "/Lib";
};

const Places& Scratch() {
    static const Places places;
    return places;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "unzip_extract_fuzzer: %s\n", what.c_str());
    std::abort();
}

// Read-only folders keep their contents from being removed: only then is every item made
// writable first (most inputs leave none, and one call per item is a cost on every input).
void EmptyFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (!error) {
        return;
    }
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(folder, error);
    if (error) {
        Fail("the destination cannot be emptied: " + error.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bk::fuzz::CheckWriteGuardInEffect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Places& places = Scratch();
    {
        std::ofstream out(places.archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directory(places.destination);
    {
        bk::TUnZipper reader;
        reader.OnHandleMessage = [](bk::TObject*, int32_t, const std::string&, const std::string&,
                                    uint32_t, int32_t& result) { result = 1; };
        bk::fuzz::WriteGuard guard(places.destination);
        try {
            reader.SetZipName(places.archive);
            reader.OpenArchive();
            reader.FilesList.push_back("*.*");
            // Odd sizes take every entry, also those without a dot in their names.
            reader.DoAll = (size & 1) != 0;
            reader.SetDestDir(places.destination);
            reader.RecreateDirs = true;
            reader.OverwriteMode = bk::Always;
            reader.RetainAttributes = true;
            reader.UnZip();
        } catch (const bk::Exception&) {
            // A damaged archive ends the extraction; entries written before it stay.
        }
        for (const std::string& path : guard.Refused()) {
            Fail("wrote outside the destination: " + path);
        }
    }
    std::error_code error;
    for (const auto& item : fs::directory_iterator(places.scratch.Path(), error)) {
        const std::string path = item.path().string();
        if (path != places.archive && path != places.destination) {
            Fail("left outside the destination: " + path);
        }
    }
    EmptyFolder(places.destination);
    return 0;
}
