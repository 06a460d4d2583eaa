// Archives found by fuzzing the extraction, each cut down to the entry that showed the fault.
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/unzipper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace bk {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::ScratchFolder;

// A colon inside a stored name ("pkg:x.bpl") made the folder of the entry end in a colon, and
// creating that folder never ended. Now the entry is written inside the destination where the
// system takes the name, skipped where it does not, and the entries after it come out.
TEST(FuzzRegressionExtract, AColonInsideANameEndsAndStaysInside) {
    ScratchFolder scratch;
    test::WriteFile(scratch.Path() / "Bpl.dat", ArchiveBuilder()
                                                    .Add("pkg:x.bpl", "first", 0)
                                                    .Add("sub/pkg:/y.bpl", "second", 8)
                                                    .Add("ok.bpl", "third", 8)
                                                    .Build()
                                                    .bytes);
    TUnZipper reader;
    reader.SetZipName(scratch.SystemPath("Bpl.dat"));
    reader.SetDestDir(scratch.SystemPath("out"));
    reader.FilesList.push_back("*.*");
    reader.RecreateDirs = true;
    reader.OverwriteMode = Always;
    reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&, uint32_t,
                                int32_t& result) { result = 1; };
    reader.UnZip();
    EXPECT_TRUE(fs::is_regular_file(scratch.Path() / "out" / "ok.bpl"));
    for (const auto& item : fs::recursive_directory_iterator(scratch.Path())) {
        const std::string relative = fs::relative(item.path(), scratch.Path()).generic_string();
        EXPECT_TRUE(relative == "Bpl.dat" || relative == "out" || relative.rfind("out/", 0) == 0)
            << relative;
    }
}

} // namespace
} // namespace bk
