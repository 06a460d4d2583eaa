// Fuzzes updating an archive as a backup does: any bytes as the archive already there, a small
// fixed tree of package files, names relative to the tree's root. The first input byte picks
// the settings (update, replace or freshen; sources newer or older than the entries; the level;
// a damaged directory repaired or refused; files named or found by a mask), the rest is the
// archive. Whatever the archive holds:
// - a failed update leaves the old archive byte for byte as it was and no temporary file;
// - a finished one leaves an archive the reader opens and lists with the entries the writer
//   says it has, and every entry the update wrote decodes to its source file's bytes;
// - nothing is created, changed or removed outside the archive's folder, and the engine fails
//   only through its own exceptions.
#include "platform/exceptions.h"
#include "scratch_folder.h"
#include "write_guard.h"
#include "zip/zipper.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tree below each root. "pkg/Vcl70.bpl" and its neighbours are names the archive seeds
// hold, so replacing and freshening have entries to meet.
const std::map<std::string, std::string>& SourceFiles() {
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> made;
        std::string package;
        for (int i = 0; i < 40; ++i) {
            package += "Borland package library\r\n";
        }
        made["pkg/Vcl70.bpl"] = package;
        made["pkg/sub/One.Bpl"] = "y";
        made["pkg/Empty.bpl"] = "";
        std::string mixed;
        uint32_t state = 12345;
        for (int i = 0; i < 3000; ++i) {
            state = state * 1103515245u + 12345u;
            mixed += static_cast<char>(i % 3 == 0 ? 'a' + i % 7 : (state >> 16) & 0xFF);
        }
        made["New.bpl"] = mixed;
        return made;
    }();
    return files;
}

// The engine's form of a path: backslashes, which the POSIX layer turns back at the system.
std::string SystemPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

struct Places {
    bk::fuzz::ScratchFolder scratch;
    std::string folder = scratch.Path() + "/arc"; // the archive's folder, the only one written
    std::string archive = folder + "/Bpl.dat";
    std::string check = scratch.Path() + "/check"; // where the written entries are decoded
    // Two copies of the tree: one newer than any date an entry can carry, one older.
    std::string newer = scratch.Path() + "/new";
    std::string older = scratch.Path() + "/old";

    Places() {
        fs::create_directories(folder);
        fs::create_directories(check);
        for (const std::string& root : {newer, older}) {
            const std::time_t when = root == newer ? 4102444800 /* 2100 */ : 347155200 /* 1981 */;
            for (const auto& [name, bytes] : SourceFiles()) {
                const fs::path path = fs::path(root) / name;
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << bytes;
                const auto stamp = fs::file_time_type::clock::now() +
                                   (std::chrono::system_clock::from_time_t(when) -
                                    std::chrono::system_clock::now());
                fs::last_write_time(path, stamp);
            }
        }
    }
};

const Places& Scratch() {
    static const Places places;
    return places;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zip_update_fuzzer: %s\n", what.c_str());
    std::abort();
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectOnlyTheArchive(const Places& places, const char* when) {
    std::error_code error;
    for (const auto& item : fs::directory_iterator(places.folder, error)) {
        if (item.path().string() != places.archive) {
            Fail(std::string(when) + ", left beside the archive: " + item.path().string());
        }
    }
    if (!fs::is_regular_file(places.archive)) {
        Fail(std::string(when) + ", the archive is gone");
    }
}

void ExpectNothingRefused(const bk::fuzz::WriteGuard& guard, const char* when) {
    for (const std::string& path : guard.Refused()) {
        Fail(std::string(when) + ", wrote outside its folder: " + path);
    }
}

const auto kAnswerYes = [](bk::TObject*, int32_t, const std::string&, const std::string&, uint32_t,
                           int32_t& result) { result = 1; };

// The finished archive through a reader of its own: it opens, holds as many entries as the
// writer says, and each entry this update wrote decodes to its source's bytes.
void CheckResult(const Places& places, int32_t expectedCount,
                 const std::map<std::string, std::string>& written) {
    bk::TUnZipper reader;
    reader.DoProcessMessages = false;
    reader.IncompleteZipMode = bk::izAssumeNotAZip;
    std::vector<std::string> messages;
    reader.OnHandleMessage = [&messages](bk::TObject*, int32_t, const std::string& text,
                                         const std::string&, uint32_t, int32_t& result) {
        messages.push_back(text);
        result = 1;
    };
    const std::string out = places.check + "/entry";
    std::set<std::string> passed;
    std::string current;
    reader.OnStartUnZip = [&](bk::TObject*, int32_t index, std::string& fname, bool& skip) {
        current = reader.Entry(index).FullName();
        skip = written.count(current) == 0;
        fname = SystemPath(out);
    };
    reader.OnEndUnZip = [&](bk::TObject*, int32_t, const std::string&) {
        if (ReadWhole(out) != written.at(current)) {
            Fail("an entry the update wrote decodes to other bytes: " + current);
        }
        if (!passed.insert(current).second) {
            Fail("an entry the update wrote is there twice: " + current);
        }
    };
    reader.OnBadCRC = [&](bk::TObject*, uint32_t, uint32_t, int32_t) {
        Fail("an entry the update wrote fails its CRC: " + current);
    };
    reader.OnSkippingFile = [&](bk::TObject*, bk::TSkipReason, const std::string& name, int32_t,
                                bool&) { Fail("an entry the update wrote is skipped: " + name); };
    bk::fuzz::WriteGuard guard(places.check);
    try {
        reader.SetZipName(SystemPath(places.archive));
        reader.OpenArchive();
        if (reader.Count() != expectedCount) {
            Fail("the finished archive holds " + std::to_string(reader.Count()) +
                 " entries, the writer said " + std::to_string(expectedCount));
        }
        for (int32_t i = 0; i < reader.Count(); ++i) {
            reader.EntryName(i);
            reader.EntryComment(i);
        }
        reader.SetDestDir(SystemPath(places.check));
        reader.RecreateDirs = false;
        reader.RetainAttributes = false;
        reader.OverwriteMode = bk::Always;
        reader.DoAll = true;
        reader.UnZip();
    } catch (const bk::Exception& error) {
        Fail(std::string("the finished archive cannot be read: ") + error.what() + " (" + current +
             ")");
    }
    ExpectNothingRefused(guard, "checking the result");
    if (!messages.empty()) {
        Fail("reading the finished archive asked: " + messages.front());
    }
    if (passed.size() != written.size()) {
        Fail("of " + std::to_string(written.size()) + " entries the update wrote, " +
             std::to_string(passed.size()) + " are in the finished archive");
    }
    std::error_code ignored;
    fs::remove(out, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bk::fuzz::CheckWriteGuardInEffect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Places& places = Scratch();
    const uint8_t settings = data[0];
    const std::string before(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        std::ofstream out(places.archive, std::ios::binary | std::ios::trunc);
        out << before;
    }
    const std::string& root = (settings & 0x04) != 0 ? places.older : places.newer;
    static constexpr int kLevels[] = {6, 0, 1, 9};

    bk::TZipper zipper;
    zipper.DoProcessMessages = false;
    zipper.OnHandleMessage = kAnswerYes;
    zipper.SetZipName(SystemPath(places.archive));
    zipper.TempPath = SystemPath(places.folder);
    zipper.SetStorePaths(true);
    zipper.Recurse = true;
    zipper.SetRelativePaths(true);
    zipper.SetRootDir(SystemPath(root));
    zipper.PackLevel = kLevels[(settings >> 3) & 3];
    zipper.ZipAction = (settings & 3) == 1   ? bk::zaReplace
                       : (settings & 3) == 2 ? bk::zaFreshen
                                             : bk::zaUpdate;
    if ((settings & 0x20) != 0) {
        zipper.IncompleteZipMode = bk::izAssumeBad; // repaired, as a restore reads Bpl.dat
    }
    if ((settings & 0x40) != 0) {
        for (const auto& entry : SourceFiles()) {
            zipper.FilesList.push_back(SystemPath(root + "/" + entry.first));
        }
    } else {
        zipper.FilesList.push_back(SystemPath(root + "/*"));
    }
    // Each entry this update writes, by its stored name, with the bytes it must hold.
    std::map<std::string, std::string> written;
    zipper.OnStartZip = [&](bk::TObject*, const std::string& path, bk::TZipHeaderInfo& header,
                            bool&) {
        std::string relative = path.substr(SystemPath(root).size() + 1);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const auto source = SourceFiles().find(relative);
        if (source == SourceFiles().end()) {
            Fail("the update wrote a file it was not given: " + path);
        }
        written[header.FullName()] = source->second;
    };

    bool failed = false;
    int32_t count = 0;
    {
        bk::fuzz::WriteGuard guard(places.folder);
        try {
            zipper.Zip();
            count = zipper.Count();
        } catch (const bk::Exception&) {
            failed = true;
        }
        ExpectNothingRefused(guard, failed ? "failing" : "updating");
    }
    if (failed) {
        ExpectOnlyTheArchive(places, "after a failed update");
        if (ReadWhole(places.archive) != before) {
            Fail("a failed update changed the old archive");
        }
        return 0;
    }
    ExpectOnlyTheArchive(places, "after an update");
    CheckResult(places, count, written);
    return 0;
}
