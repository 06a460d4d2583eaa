// A restore writes only plain package-file names, directly into its folder: an archive of the
// backup folder, which anyone may write, can plant nothing else and reach no other folder.
#include "../zip/reader_archive_builder.h"
#include "jobs/entry_names.h"
#include "jobs/uncompress_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Every file below the folder, as a path relative to it with "/".
std::set<std::string> FilesBelow(const fs::path& folder) {
    // Walks recursively and marks each directory with a trailing "/", so a folder the extraction
    // created shows up even when it holds no file.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.insert(fs::relative(entry.path(), folder).generic_string() +
                     (entry.is_directory() ? "/" : ""));
    }
    return files;
}

TEST(PlainFileName, AcceptsOnlyAPlainNameOfTheFoldersKind) {
    const std::vector<std::string> bpl = {".bpl"};
    // Accepted names include any letter case of the extension, spaces, a bare ".bpl", and names
    // that only begin with a device name, such as CONSOLE, COM10 or nul2.
    for (const char* name : {"a.bpl", "VCL.BPL", "Dev Express 23.Bpl", ".bpl", "rtl290.bpl",
                             "\xD6\xD0\xCE\xC4.bpl", "CONSOLE.bpl", "COM10.bpl", "nul2.bpl"}) {
        EXPECT_TRUE(IsPlainFileName(name, bpl)) << name;
    }
    // Rejected names include empty and dot names, other or extra extensions, a trailing dot or
    // space, path separators, a drive prefix, stream colons, device names in any case (also
    // followed by a space or another dot part), wildcards, quotes, pipes and control characters.
    for (const char* name : {"",
                             ".",
                             "..",
                             "planted.dll",
                             "a.bpl.exe",
                             "a.bpl.",
                             "a.bpl ",
                             "a",
                             "sub\\x.bpl",
                             "sub/x.bpl",
                             "..\\x.bpl",
                             "C:x.bpl",
                             "x.bpl:evil.exe",
                             "x.bpl::$DATA",
                             "NUL.bpl",
                             "con.bpl",
                             "Aux .bpl",
                             "COM1.bpl",
                             "lpt9.x.bpl",
                             "CONIN$.bpl",
                             "COM\xB9.bpl",
                             "a?.bpl",
                             "a*.bpl",
                             "a<b>.bpl",
                             "a|b.bpl",
                             "a\".bpl",
                             "a\tb.bpl",
                             "a\x7F.bpl"}) {
        EXPECT_FALSE(IsPlainFileName(name, bpl)) << name;
    }
    // The length is given explicitly, so the embedded NUL stays in the string; as a plain C string
    // the name would end after "a".
    EXPECT_FALSE(IsPlainFileName(std::string("a\0.bpl", 6), bpl));
    // The accepted list may hold several extensions, and a name must end in one of them.
    EXPECT_TRUE(IsPlainFileName("Unit.dcp", {".bpl", ".dcp"}));
    EXPECT_FALSE(IsPlainFileName("Unit.dcp", bpl));
}

TEST(ExtractJobNames, WritesOnlyPlainPackageNamesAndNamesEveryOtherEntry) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "root" / "dest");
    WriteFile(scratch.Path() / "root" / "kept.bpl", "the user's file beside the folder");
    // Eight entries, of which only Good.bpl and Other.BPL are plain .bpl names; a subfolder path,
    // a climb out of the folder, a directory entry, a device name and another extension make up
    // the rest.
    WriteFile(scratch.Path() / "Bpl.dat", ArchiveBuilder()
                                              .Add("Good.bpl", "good")
                                              .Add("planted.dll", "dll")
                                              .Add("sub/deeper/x.exe", "exe")
                                              .Add("sub/y.bpl", "deep package")
                                              .Add("../kept.bpl", "climbs out")
                                              .Add("dir/", "")
                                              .Add("NUL.bpl", "device")
                                              .Add("Other.BPL", "other")
                                              .Build()
                                              .bytes);
    TUnCompressData job;
    int errors = 0;
    job.SetOnError([&errors](TObject*) { ++errors; });
    job.SetArchiveName(scratch.SystemPath("Bpl.dat"));
    job.SetDestFolder(scratch.SystemPath("root\\dest"));
    job.SetAcceptedExtensions({".bpl"});
    // Six entries are skipped, yet the whole run reports a single error and a false result.
    EXPECT_FALSE(job.Execute());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(FilesBelow(scratch.Path() / "root" / "dest"),
              (std::set<std::string>{"Good.bpl", "Other.BPL"}));
    // The "../kept.bpl" entry did not reach the file beside the destination.
    EXPECT_EQ(ReadFile(scratch.Path() / "root" / "kept.bpl"), "the user's file beside the folder");
    std::vector<std::string> skipped;
    for (const TJobSkip& skip : job.Skipped()) {
        EXPECT_EQ(skip.cause, TJobSkipCause::ForeignName) << skip.file;
        // Each skipped file is reported as a full path below the destination, with backslashes, in
        // archive order. Cutting off the destination prefix turns "sub/deeper/x.exe" into
        // "sub\deeper\x.exe".
        skipped.push_back(skip.file.substr(scratch.SystemPath("root\\dest\\").size()));
    }
    EXPECT_EQ(skipped, (std::vector<std::string>{"planted.dll", "sub\\deeper\\x.exe", "sub\\y.bpl",
                                                 "..\\kept.bpl", "dir\\", "NUL.bpl"}));
}

} // namespace
} // namespace bk
