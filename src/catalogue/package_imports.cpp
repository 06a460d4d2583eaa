// Reading a PE module's import directory, as Microsoft's PE format documentation lays it out.
#include "catalogue/package_imports.h"

#include "platform/exceptions.h"
#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bk {

namespace {

constexpr uint64_t kDosHeaderSize = 64;
constexpr uint64_t kNewHeaderPointerAt = 0x3C; // e_lfanew
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kImportDescriptorSize = 20;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kImportDirectory = 1;

// A Delphi package imports a few dozen packages and system DLLs; a list longer than this is
// damage (or an attack) and is refused rather than walked.
constexpr uint32_t kMaxImports = 4096;
// A name longer than the longest path Windows takes without the \\?\ form is damage too.
constexpr uint64_t kMaxNameLength = 259;
// Reads go through one window of the file: the headers, the descriptors and the names lie
// close together, and the memory stays this size whatever the file says.
constexpr uint64_t kWindowSize = 4096;

// The file does not hold what its headers say: the reader's "not a readable package".
struct TDamaged {
    const char* problem;
};
// The stream gave fewer bytes than lie inside it: the file could not be read.
struct TReadFailed {};

uint16_t Word16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t Word32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Byte ranges of the file, each checked to lie inside it before it is read.
class TFileWindow {
public:
    TFileWindow(TStream& stream, uint64_t size) : stream_(stream), size_(size) {}

    uint64_t Size() const { return size_; }

    // count bytes at offset (count at most the window's size); TDamaged with the problem when
    // they do not lie inside the file.
    void Read(uint64_t offset, uint64_t count, uint8_t* out, const char* problem) {
        if (offset > size_ || count > size_ - offset) {
            throw TDamaged{problem};
        }
        if (count > kWindowSize) {
            throw TDamaged{"a read larger than the reader's window"};
        }
        if (offset < start_ || offset + count > start_ + filled_) {
            Fill(offset);
        }
        std::memcpy(out, window_.data() + (offset - start_), count);
    }

private:
    void Fill(uint64_t offset) {
        const uint64_t count = std::min(kWindowSize, size_ - offset);
        filled_ = 0;
        if (stream_.Seek(static_cast<int64_t>(offset), soBeginning) !=
                static_cast<int64_t>(offset) ||
            stream_.Read(window_.data(), static_cast<int32_t>(count)) !=
                static_cast<int32_t>(count)) {
            throw TReadFailed{};
        }
        start_ = offset;
        filled_ = count;
    }

    TStream& stream_;
    uint64_t size_;
    std::array<uint8_t, kWindowSize> window_{};
    uint64_t start_ = 0;
    uint64_t filled_ = 0;
};

// Where an RVA's bytes are: the part of a section (or of the headers) the file holds, and the
// part the loader fills with zeros up to the section's size in memory.
struct TRegion {
    uint64_t virtualStart; // RVA of the region's start
    uint64_t virtualSize;  // its size in memory
    uint64_t fileStart;    // file offset of its first byte
    uint64_t fileSize;     // how many of its bytes the file holds (the rest are zeros)
};

// The module's image as the loader lays it out, read at RVAs.
class TImage {
public:
    TImage(TFileWindow& file, TRegion headers, std::vector<TRegion> sections)
        : file_(file), headers_(headers), sections_(std::move(sections)) {}

    // count bytes at rva, all inside one region: a section, or the headers (mapped at RVA 0);
    // TDamaged with the problem when no region holds them all.
    void Read(uint64_t rva, uint64_t count, uint8_t* out, const char* problem) {
        const TRegion* region = RegionOf(rva);
        if (region == nullptr || count > region->virtualStart + region->virtualSize - rva) {
            throw TDamaged{problem};
        }
        ReadIn(*region, rva - region->virtualStart, count, out);
    }

    // The NUL-terminated name at rva, its NUL within kMaxNameLength bytes and its region.
    std::string Name(uint64_t rva) {
        const TRegion* region = RegionOf(rva);
        if (region == nullptr) {
            throw TDamaged{"an import's name lies outside every section"};
        }
        const uint64_t within = rva - region->virtualStart;
        const uint64_t count = std::min(kMaxNameLength + 1, region->virtualSize - within);
        std::array<uint8_t, kMaxNameLength + 1> bytes{};
        ReadIn(*region, within, count, bytes.data());
        const uint8_t* const first = bytes.data();
        const uint8_t* const end = std::find(first, first + count, uint8_t{0});
        if (end == first + count) {
            throw TDamaged{"an import's name has no end"};
        }
        if (end == first) {
            throw TDamaged{"an import's name is empty"};
        }
        // Names are file names: a control character means the bytes are not a name.
        if (std::any_of(first, end, [](uint8_t c) { return c < 0x20 || c == 0x7F; })) {
            throw TDamaged{"an import's name holds control characters"};
        }
        return std::string(reinterpret_cast<const char*>(first), static_cast<size_t>(end - first));
    }

private:
    // The first section that holds the RVA (sections may overlap in a damaged file; the first
    // is as good as any), else the headers.
    const TRegion* RegionOf(uint64_t rva) const {
        for (const TRegion& section : sections_) {
            if (rva >= section.virtualStart && rva - section.virtualStart < section.virtualSize) {
                return &section;
            }
        }
        return rva < headers_.virtualSize ? &headers_ : nullptr;
    }

    // The bytes the file holds come from the file, which must hold them where the section
    // header says; the rest of the region is zeros.
    void ReadIn(const TRegion& region, uint64_t within, uint64_t count, uint8_t* out) {
        const uint64_t held =
            within < region.fileSize ? std::min(count, region.fileSize - within) : 0;
        if (held > 0) {
            file_.Read(region.fileStart + within, held, out,
                       "a section's data lies past the end of the file");
        }
        std::fill(out + held, out + count, uint8_t{0});
    }

    TFileWindow& file_;
    TRegion headers_;
    std::vector<TRegion> sections_;
};

// What the headers give: the format, the import directory's RVA (0: none) and the layout of
// the image.
struct THeaders {
    bool pe32Plus = false;
    uint64_t importRva = 0;
    TRegion headers{};
    std::vector<TRegion> sections;
};

THeaders ReadHeaders(TFileWindow& file) {
    uint8_t dos[kDosHeaderSize];
    file.Read(0, kDosHeaderSize, dos, "the file is too short for a Windows module");
    if (dos[0] != 'M' || dos[1] != 'Z') {
        throw TDamaged{"the file is not a Windows module (no MZ header)"};
    }
    const uint64_t peAt = Word32(dos + kNewHeaderPointerAt);
    uint8_t pe[4 + kCoffHeaderSize];
    file.Read(peAt, sizeof pe, pe, "the PE header lies past the end of the file");
    if (std::memcmp(pe, "PE\0\0", 4) != 0) {
        throw TDamaged{"the file is not a PE module (no PE signature)"};
    }
    const uint8_t* coff = pe + 4;
    const uint16_t sectionCount = Word16(coff + 2);
    const uint16_t optionalSize = Word16(coff + 16);
    const uint64_t optionalAt = peAt + sizeof pe;

    // The optional header up to the end of the import directory's entry; PE32+ lays out its
    // data directories 16 bytes later than PE32 (64-bit ImageBase and stack and heap sizes).
    uint8_t optional[112 + 16] = {};
    const uint64_t readable = std::min<uint64_t>(optionalSize, sizeof optional);
    if (readable < 2) {
        throw TDamaged{"the module has no optional header"};
    }
    file.Read(optionalAt, readable, optional, "the optional header lies past the end of the file");
    THeaders headers;
    const uint16_t magic = Word16(optional);
    if (magic != kMagicPe32 && magic != kMagicPe32Plus) {
        throw TDamaged{"the optional header is neither PE32 nor PE32+"};
    }
    headers.pe32Plus = magic == kMagicPe32Plus;
    const uint64_t countAt = headers.pe32Plus ? 108 : 92; // NumberOfRvaAndSizes
    const uint64_t directoriesAt = countAt + 4;
    if (readable < directoriesAt) {
        throw TDamaged{"the optional header is cut short"};
    }
    // SizeOfHeaders: the headers are mapped at RVA 0, and an import directory may lie there.
    const uint64_t headersSize = Word32(optional + 60);
    headers.headers = {0, headersSize, 0, headersSize};
    const uint32_t directoryCount = Word32(optional + countAt);
    // Fewer directories than the import directory's number: the module imports nothing.
    if (directoryCount > kImportDirectory) {
        const uint64_t entryAt = directoriesAt + 8 * kImportDirectory;
        if (optionalSize < entryAt + 8) {
            throw TDamaged{"the optional header is too short for its data directories"};
        }
        headers.importRva = Word32(optional + entryAt);
    }

    // The section table follows the optional header, wherever SizeOfOptionalHeader puts it.
    const uint64_t tableAt = optionalAt + optionalSize;
    if (tableAt + sectionCount * kSectionHeaderSize > file.Size()) {
        throw TDamaged{"the section table lies past the end of the file"};
    }
    headers.sections.reserve(sectionCount);
    for (uint64_t i = 0; i < sectionCount; ++i) {
        uint8_t section[kSectionHeaderSize];
        file.Read(tableAt + i * kSectionHeaderSize, kSectionHeaderSize, section,
                  "the section table lies past the end of the file");
        const uint64_t virtualSize = Word32(section + 8);
        const uint64_t rawSize = Word32(section + 16);
        // The loader maps VirtualSize bytes, of which the file gives SizeOfRawData at most;
        // a section without a VirtualSize takes its raw size. A size the file cannot hold is
        // judged only when bytes beyond the file's end are read.
        const uint64_t mapped = virtualSize != 0 ? virtualSize : rawSize;
        headers.sections.push_back(
            {Word32(section + 12), mapped, Word32(section + 20), std::min(rawSize, mapped)});
    }
    return headers;
}

std::vector<std::string> ReadImportNames(TImage& image, uint64_t directoryRva) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // Only the import directory (data directory 1): what Windows loads with the module before
    // any of its code runs. The delay-load directory (13) names modules loaded on first call,
    // which a package does not need to be loaded, so it is not read.
    for (uint64_t i = 0; i < kMaxImports; ++i) {
        // Each descriptor is read afresh at the next RVA: nothing here follows a pointer back,
        // so overlapping or repeated RVAs cannot make the walk loop.
        uint8_t descriptor[kImportDescriptorSize];
        image.Read(directoryRva + i * kImportDescriptorSize, kImportDescriptorSize, descriptor,
                   "the import directory lies outside every section");
        // The list ends with an all-zero descriptor; one without a name names no module
        // either, so the walk ends at the first name RVA of zero.
        const uint32_t nameRva = Word32(descriptor + 12);
        if (nameRva == 0) {
            return names;
        }
        std::string name = image.Name(nameRva);
        if (seen.insert(UpperAscii(name)).second) {
            names.push_back(std::move(name));
        }
    }
    throw TDamaged{"the import directory has no end"};
}

} // namespace

TPackageImports ReadPackageImports(TStream& stream) {
    TPackageImports result;
    try {
        const int64_t size = stream.GetSize();
        if (size < 0) {
            throw TReadFailed{};
        }
        TFileWindow file(stream, static_cast<uint64_t>(size));
        THeaders headers = ReadHeaders(file);
        result.pe32Plus = headers.pe32Plus;
        if (headers.importRva != 0) {
            TImage image(file, headers.headers, std::move(headers.sections));
            result.dlls = ReadImportNames(image, headers.importRva);
        }
        result.outcome = TImportsOutcome::Read;
    } catch (const TDamaged& damaged) {
        result.outcome = TImportsOutcome::NotReadable;
        result.problem = damaged.problem;
    } catch (const TReadFailed&) {
        result.outcome = TImportsOutcome::CannotOpen;
        result.problem = "the file could not be read";
    } catch (const Exception& error) {
        result.outcome = TImportsOutcome::CannotOpen;
        result.problem = error.Message();
    }
    return result;
}

TPackageImports ReadPackageImports(const std::string& fileName) {
    try {
        TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
        return ReadPackageImports(stream);
    } catch (const Exception& error) {
        TPackageImports result;
        result.outcome = TImportsOutcome::CannotOpen;
        result.problem = error.Message();
        return result;
    }
}

const TPackageImports& TPackageImportsMemo::Of(const std::string& path,
                                               const std::function<TPackageImports()>& read) {
    const std::string key = UpperAscii(path);
    const auto known = read_.find(key);
    if (known != read_.end()) {
        return known->second;
    }
    const TPackageImports& imports = read_.emplace(key, read()).first->second;
    if (imports.outcome != TImportsOutcome::Read) {
        unreadable_.push_back({path, imports.problem});
    }
    return imports;
}

std::vector<TUnreadablePackage> TPackageImportsMemo::TakeUnreadable() {
    return std::exchange(unreadable_, {});
}

} // namespace bk
