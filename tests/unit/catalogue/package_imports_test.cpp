// Reading the import directory of real PE32 and PE32+ packages, and of damaged copies of them.
#include "catalogue/package_imports.h"
#include "platform/memory_stream.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace bk {
namespace {

// tests/data/pe/make-fixtures.sh made these: tiny DLLs importing as a design package does, with
// a delay-loaded package (DelayLoaded290.bpl) whose name lies in the file but not in the import
// directory.
struct Fixture {
    const char* file;
    bool pe32Plus;
};

std::ostream& operator<<(std::ostream& out, const Fixture& fixture) {
    return out << fixture.file;
}

constexpr Fixture kFixtures[] = {{"package32.bpl", false}, {"package64.bpl", true}};

const std::vector<std::string> kImports = {"KERNEL32.dll", "rtl290.bpl", "SynEdit_R.bpl",
                                           "vcl290.bpl"};

std::string FixturePath(const char* file) {
    return test::ToSystemPath(test::TestDataPath() / "pe" / file);
}

std::string FixtureBytes(const char* file) {
    return test::ReadFile(test::TestDataPath() / "pe" / file);
}

TPackageImports ReadBytes(const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ReadPackageImports(stream);
}

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4); // the fixtures and every test host are little-endian
    return value;
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

void Put16(std::string& bytes, size_t at, uint16_t value) {
    std::memcpy(bytes.data() + at, &value, 2);
}

// Where the fields the damaged copies change lie in a fixture, found from its own headers.
struct Layout {
    size_t peAt;           // e_lfanew
    size_t importEntryAt;  // data directory 1: RVA, then size
    size_t sectionTableAt; // first section header
    size_t sectionCount;

    explicit Layout(const std::string& bytes, bool pe32Plus) {
        peAt = Get32(bytes, 0x3C);
        const size_t optionalAt = peAt + 24;
        importEntryAt = optionalAt + (pe32Plus ? 112 : 96) + 8;
        sectionCount = static_cast<uint8_t>(bytes[peAt + 6]) | static_cast<uint8_t>(bytes[peAt + 7])
                                                                   << 8;
        const size_t optionalSize =
            static_cast<uint8_t>(bytes[peAt + 20]) | static_cast<uint8_t>(bytes[peAt + 21]) << 8;
        sectionTableAt = optionalAt + optionalSize;
    }
    size_t SectionAt(size_t index) const { return sectionTableAt + 40 * index; }
    // The section holding the import directory.
    size_t ImportSection(const std::string& bytes) const {
        const uint32_t rva = Get32(bytes, importEntryAt);
        for (size_t i = 0; i < sectionCount; ++i) {
            const uint32_t start = Get32(bytes, SectionAt(i) + 12);
            if (rva >= start && rva - start < Get32(bytes, SectionAt(i) + 8)) {
                return i;
            }
        }
        ADD_FAILURE() << "no section holds the import directory";
        return 0;
    }
};

class PackageImportsTest : public testing::TestWithParam<Fixture> {
protected:
    std::string bytes_ = FixtureBytes(GetParam().file);
    Layout layout_{bytes_, GetParam().pe32Plus};
};

// Read through the platform's file layer: the import directory's names, in its order, and not
// the delay-loaded package.
TEST_P(PackageImportsTest, RealFileGivesItsImports) {
    const TPackageImports imports = ReadPackageImports(FixturePath(GetParam().file));
    ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
    EXPECT_EQ(imports.pe32Plus, GetParam().pe32Plus);
    EXPECT_EQ(imports.dlls, kImports);
    EXPECT_TRUE(imports.problem.empty());
}

// Every length short of the last name's end leaves a name or a header out: not readable, never
// an open failure; from the end of the import section's data on, the whole list is read.
TEST_P(PackageImportsTest, CutAtEveryOffset) {
    size_t lastNameEnd = 0;
    for (const std::string& name : kImports) {
        const size_t at = bytes_.find(name + '\0');
        ASSERT_NE(at, std::string::npos) << name;
        lastNameEnd = std::max(lastNameEnd, at + name.size() + 1);
    }
    const size_t section = layout_.SectionAt(layout_.ImportSection(bytes_));
    const size_t sectionEnd = Get32(bytes_, section + 20) +
                              std::min(Get32(bytes_, section + 8), Get32(bytes_, section + 16));
    for (size_t cut = 0; cut < bytes_.size(); ++cut) {
        const TPackageImports imports = ReadBytes(bytes_.substr(0, cut));
        if (cut < lastNameEnd) {
            ASSERT_EQ(imports.outcome, TImportsOutcome::NotReadable) << cut;
            EXPECT_TRUE(imports.dlls.empty()) << cut;
            EXPECT_FALSE(imports.problem.empty()) << cut;
        } else if (cut >= sectionEnd) {
            ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << cut << ": " << imports.problem;
            EXPECT_EQ(imports.dlls, kImports) << cut;
        } else {
            ASSERT_NE(imports.outcome, TImportsOutcome::CannotOpen) << cut;
            if (imports.outcome == TImportsOutcome::Read) {
                EXPECT_EQ(imports.dlls, kImports) << cut;
            }
        }
    }
}

// Each damaged copy: what is changed, and the problem the reader names.
struct Damage {
    const char* name;
    void (*apply)(std::string& bytes, const Layout& layout);
    const char* problem; // a part of the problem text
};

std::ostream& operator<<(std::ostream& out, const Damage& damage) {
    return out << damage.name;
}

const Damage kDamages[] = {
    {"EmptyFile", [](std::string& bytes, const Layout&) { bytes.clear(); }, "too short"},
    {"NotMz", [](std::string& bytes, const Layout&) { bytes[0] = 'Z'; }, "no MZ header"},
    {"NewHeaderAtEnd",
     [](std::string& bytes, const Layout&) {
         Put32(bytes, 0x3C, static_cast<uint32_t>(bytes.size() - 4));
     },
     "past the end"},
    {"NewHeaderFarOut", [](std::string& bytes, const Layout&) { Put32(bytes, 0x3C, 0xFFFFFFFF); },
     "past the end"},
    {"NewHeaderAtDosHeader", [](std::string& bytes, const Layout&) { Put32(bytes, 0x3C, 0); },
     "no PE signature"},
    {"OptionalMagic",
     [](std::string& bytes, const Layout& layout) { Put16(bytes, layout.peAt + 24, 0x107); },
     "neither PE32 nor PE32+"},
    {"NoOptionalHeader",
     [](std::string& bytes, const Layout& layout) { Put16(bytes, layout.peAt + 20, 0); },
     "no optional header"},
    {"DirectoriesPastOptionalHeader",
     [](std::string& bytes, const Layout& layout) {
         Put16(bytes, layout.peAt + 20,
               static_cast<uint16_t>(layout.importEntryAt - 4 - (layout.peAt + 24)));
     },
     "too short for its data directories"},
    {"SectionTablePastEnd",
     [](std::string& bytes, const Layout& layout) { Put16(bytes, layout.peAt + 6, 0xFFFF); },
     "section table"},
    {"OptionalHeaderHuge",
     [](std::string& bytes, const Layout& layout) { Put16(bytes, layout.peAt + 20, 0xFFFF); },
     "section table"},
    {"ImportRvaOutsideSections",
     [](std::string& bytes, const Layout& layout) {
         Put32(bytes, layout.importEntryAt, 0x7FFFFF00);
     },
     "outside every section"},
    {"ImportRvaAtLastByteOfSection",
     [](std::string& bytes, const Layout& layout) {
         const size_t section = layout.SectionAt(layout.ImportSection(bytes));
         Put32(bytes, layout.importEntryAt,
               Get32(bytes, section + 12) + Get32(bytes, section + 8) - 1);
     },
     "outside every section"},
    {"NameRvaOutsideSections",
     [](std::string& bytes, const Layout& layout) {
         const size_t section = layout.SectionAt(layout.ImportSection(bytes));
         const uint32_t rva = Get32(bytes, layout.importEntryAt);
         const size_t descriptorAt =
             Get32(bytes, section + 20) + (rva - Get32(bytes, section + 12));
         Put32(bytes, descriptorAt + 12, 0xFFFFFFF0);
     },
     "outside every section"},
    // The import section's raw data now lies past the end of the file.
    {"SectionDataPastEnd",
     [](std::string& bytes, const Layout& layout) {
         const size_t section = layout.SectionAt(layout.ImportSection(bytes));
         Put32(bytes, section + 20, static_cast<uint32_t>(bytes.size() - 8));
     },
     "past the end of the file"},
    // The last name loses its NUL: the file, and the section with it, end inside the name.
    {"NameWithoutNulAtEndOfFile",
     [](std::string& bytes, const Layout& layout) {
         const size_t section = layout.SectionAt(layout.ImportSection(bytes));
         size_t end = 0;
         for (const std::string& name : kImports) {
             end = std::max(end, bytes.find(name + '\0') + name.size());
         }
         bytes.resize(end);
         const uint32_t held = static_cast<uint32_t>(end - Get32(bytes, section + 20));
         Put32(bytes, section + 8, held);
         Put32(bytes, section + 16, held);
     },
     "has no end"},
    {"NameLongerThanAnyPath",
     [](std::string& bytes, const Layout&) {
         const size_t at = bytes.find(std::string("rtl290.bpl") + '\0');
         // Over the name and whatever follows it in the section, up to well past any path.
         const size_t room = std::min<size_t>(300, bytes.size() - at);
         bytes.replace(at, room, std::string(room, 'A'));
     },
     "has no end"},
    {"NameWithControlCharacter",
     [](std::string& bytes, const Layout&) { bytes[bytes.find("vcl290.bpl") + 3] = '\n'; },
     "control characters"},
};

class PackageImportsDamageTest : public testing::TestWithParam<std::tuple<Fixture, Damage>> {};

TEST_P(PackageImportsDamageTest, IsNotReadable) {
    const auto& [fixture, damage] = GetParam();
    std::string bytes = FixtureBytes(fixture.file);
    damage.apply(bytes, Layout(FixtureBytes(fixture.file), fixture.pe32Plus));
    const TPackageImports imports = ReadBytes(bytes);
    EXPECT_EQ(imports.outcome, TImportsOutcome::NotReadable);
    EXPECT_TRUE(imports.dlls.empty());
    EXPECT_NE(imports.problem, "");
    EXPECT_NE(imports.problem.find(damage.problem), std::string::npos) << imports.problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageImportsDamageTest,
                         testing::Combine(testing::ValuesIn(kFixtures),
                                          testing::ValuesIn(kDamages)));

// A module without an import directory imports nothing; one whose directory count stops short
// of it too.
TEST_P(PackageImportsTest, NoImportDirectoryImportsNothing) {
    std::string withoutRva = bytes_;
    Put32(withoutRva, layout_.importEntryAt, 0);
    std::string fewDirectories = bytes_;
    Put32(fewDirectories, layout_.importEntryAt - 12, 1); // NumberOfRvaAndSizes
    for (const std::string& bytes : {withoutRva, fewDirectories}) {
        const TPackageImports imports = ReadBytes(bytes);
        EXPECT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
        EXPECT_TRUE(imports.dlls.empty());
    }
}

// Sizes no file holds change nothing where the bytes read are inside the file: the loader fills
// the rest of the section with zeros, which the reader never needs to read from the disk.
TEST_P(PackageImportsTest, HugeSectionSizesAreReadOnlyWhereNeeded) {
    const size_t section = layout_.SectionAt(layout_.ImportSection(bytes_));
    std::string bytes = bytes_;
    Put32(bytes, section + 8, 0xFFFFF000);
    Put32(bytes, section + 16, 0xFFFFF000);
    const TPackageImports imports = ReadBytes(bytes);
    ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
    EXPECT_EQ(imports.dlls, kImports);
}

// A descriptor list written as a new section after the file's end: the same descriptor over and
// over, with or without the all-zero one that ends it. The walk stops at its bound; a long list
// that does end is read, each name once.
TEST_P(PackageImportsTest, DescriptorListWithoutEnd) {
    const size_t section = layout_.SectionAt(layout_.ImportSection(bytes_));
    const uint32_t sectionRva = Get32(bytes_, section + 12);
    for (const uint32_t count : {4000u, 100000u}) {
        std::string bytes = bytes_;
        const size_t dataAt = bytes.size();
        std::string data = std::string("rtl290.bpl") + std::string(6, '\0');
        std::string descriptor(20, '\x01');
        Put32(descriptor, 12, sectionRva); // the name at the start of the new data
        for (uint32_t i = 0; i < count; ++i) {
            data += descriptor;
        }
        data += std::string(20, '\0');
        bytes += data;
        Put32(bytes, section + 8, static_cast<uint32_t>(data.size()));
        Put32(bytes, section + 16, static_cast<uint32_t>(data.size()));
        Put32(bytes, section + 20, static_cast<uint32_t>(dataAt));
        Put32(bytes, layout_.importEntryAt, sectionRva + 16);
        const TPackageImports imports = ReadBytes(bytes);
        if (count < 4096) {
            ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
            EXPECT_EQ(imports.dlls, std::vector<std::string>{"rtl290.bpl"});
        } else {
            EXPECT_EQ(imports.outcome, TImportsOutcome::NotReadable);
            EXPECT_EQ(imports.problem, "the import directory has no end");
        }
    }
}

// Names listed twice in other letter cases are given once, as first written.
TEST_P(PackageImportsTest, RepeatedNameIsGivenOnce) {
    std::string bytes = bytes_;
    const size_t at = bytes.find(std::string("vcl290.bpl") + '\0');
    bytes.replace(at, 10, "RTL290.BPL");
    const TPackageImports imports = ReadBytes(bytes);
    ASSERT_EQ(imports.outcome, TImportsOutcome::Read) << imports.problem;
    EXPECT_EQ(imports.dlls,
              (std::vector<std::string>{"KERNEL32.dll", "rtl290.bpl", "SynEdit_R.bpl"}));
}

// Any one byte changed: a readable package, or a named problem; never a crash or an open failure.
TEST_P(PackageImportsTest, EveryByteFlipped) {
    for (size_t at = 0; at < bytes_.size(); ++at) {
        std::string bytes = bytes_;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        const TPackageImports imports = ReadBytes(bytes);
        ASSERT_NE(imports.outcome, TImportsOutcome::CannotOpen) << at;
        EXPECT_EQ(imports.outcome == TImportsOutcome::Read, imports.problem.empty()) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PackageImportsTest, testing::ValuesIn(kFixtures));

// A stream that says it holds bytes and then gives none: the disk failed under the reader.
class FailingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    int32_t Read(void*, int32_t) override { return 0; }
};

TEST(PackageImportsFile, UnreadableFileCannotBeOpened) {
    FailingStream stream(FixtureBytes("package32.bpl"));
    const TPackageImports read = ReadPackageImports(stream);
    EXPECT_EQ(read.outcome, TImportsOutcome::CannotOpen);
    EXPECT_EQ(read.problem, "the file could not be read");

    test::ScratchFolder folder;
    const TPackageImports missing = ReadPackageImports(folder.SystemPath("absent.bpl"));
    EXPECT_EQ(missing.outcome, TImportsOutcome::CannotOpen);
    EXPECT_NE(missing.problem.find("absent.bpl"), std::string::npos) << missing.problem;
    EXPECT_TRUE(missing.dlls.empty());
}

} // namespace
} // namespace bk
