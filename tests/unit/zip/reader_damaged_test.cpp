// Damaged archives, cut and flipped at many places: every run ends in a repair, a skip or the
// engine's exception, never in a crash, a hang, a write outside DestDir or wrong bytes.
#include "reader_archive_builder.h"
#include "test_support.h"
#include "zip/unzipper.h"
#include "zip/zip_exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace bk {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& Contents() {
    static const std::map<std::string, std::string> contents = [] {
        std::map<std::string, std::string> c;
        c["a.txt"] = "alpha alpha alpha alpha";
        std::string big;
        for (int i = 0; i < 3000; ++i) {
            big += std::to_string(i * 7919 % 1000) + ",";
        }
        c["sub/b.bpl"] = big;
        c["sub/c.bin"] = std::string(700, 'c');
        return c;
    }();
    return contents;
}

std::string GoodArchive() {
    test::ArchiveBuilder builder;
    test::BuiltEntry a;
    a.name = "a.txt";
    a.data = Contents().at("a.txt");
    a.comment = "note";
    builder.Add(a);
    builder.Add("sub/", "", 0);
    builder.Add("sub/b.bpl", Contents().at("sub/b.bpl"), 8);
    builder.Add("sub/c.bin", Contents().at("sub/c.bin"), 0);
    return builder.Comment("archive comment").Build().bytes;
}

// Opens and extracts one damaged archive; checks the outcome's safety properties.
void RunDamaged(const test::ScratchFolder& scratch, const std::string& bytes,
                TIncompleteZipMode mode, const std::string& label) {
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(scratch.Path() / "out", ignored)) {
        fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(scratch.Path() / "out");
    test::WriteFile(scratch.Path() / "d.zip", bytes);
    TUnZipper reader;
    reader.IncompleteZipMode = mode;
    reader.DoProcessMessages = false;
    reader.OnHandleMessage = [](TObject*, int32_t, const std::string&, const std::string&, uint32_t,
                                int32_t& result) { result = 1; };
    try {
        reader.SetZipName(scratch.SystemPath("d.zip"));
        reader.OpenArchive();
        for (int32_t i = 0; i < reader.Count(); ++i) {
            reader.EntryComment(i);
        }
        reader.ArchiveComment();
        reader.SetDestDir(scratch.SystemPath("out"));
        reader.RecreateDirs = true;
        reader.OverwriteMode = Always;
        reader.DoAll = true;
        reader.UnZip();
    } catch (const Exception&) {
        // The engine's own outcome for this damage.
    }
    for (const auto& item : fs::recursive_directory_iterator(scratch.Path())) {
        const std::string relative = fs::relative(item.path(), scratch.Path()).generic_string();
        if (relative == "d.zip" || relative == "out") {
            continue;
        }
        ASSERT_EQ(relative.rfind("out/", 0), 0u) << label << ": wrote " << relative;
        if (!item.is_regular_file()) {
            continue;
        }
        // Anything left behind passed its CRC check: it must be one of the originals, whole.
        const std::string content = test::ReadFile(item.path());
        bool known = content.empty(); // an empty entry, such as a folder whose "/" was hit
        for (const auto& [name, data] : Contents()) {
            known = known || content == data;
        }
        EXPECT_TRUE(known) << label << ": " << relative << " holds " << content.size()
                           << " bytes that are no entry's";
    }
}

TEST(ReaderDamaged, CutAtEveryPlace) {
    const std::string good = GoodArchive();
    test::ScratchFolder scratch;
    for (size_t length = 0; length < good.size(); length += (length < 60 ? 1 : 17)) {
        for (TIncompleteZipMode mode : {izAssumeMulti, izAssumeBad}) {
            RunDamaged(scratch, good.substr(0, length), mode, "cut at " + std::to_string(length));
        }
    }
}

TEST(ReaderDamaged, BytesFlipped) {
    const std::string good = GoodArchive();
    test::ScratchFolder scratch;
    // Every byte of the first local header and of the directory's tail, every 17th between.
    for (size_t at = 0; at < good.size(); at += (at < 60 || at + 160 > good.size() ? 1 : 17)) {
        for (uint8_t value : {static_cast<uint8_t>(at % 2 == 0 ? 0x00 : 0xFF)}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            RunDamaged(scratch, bytes, izAssumeBad,
                       "byte " + std::to_string(at) + "=" + std::to_string(value));
        }
    }
}

TEST(ReaderDamaged, EvilNamesStayInside) {
    test::ArchiveBuilder builder;
    for (const char* name : {"../../../x.txt", "/etc/x.txt", "C:/x.txt", "\\\\srv\\s\\x.txt",
                             "a/../../x.txt", "..", "sub/..", "./.."}) {
        builder.Add(name, Contents().at("a.txt"));
    }
    test::ScratchFolder scratch;
    RunDamaged(scratch, builder.Build().bytes, izAssumeMulti, "evil names");
}

} // namespace
} // namespace bk
