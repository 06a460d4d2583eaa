// The legacy entries of the third-party corpus: where they are and what they must decode to.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace bk::test {

struct TLegacyCorpusEntry {
    const char* archive; // below tests/data/zip/third_party/
    unsigned index;      // position of the entry's local header in the archive
    uint16_t method;
    uint16_t flags;
    uint64_t uncompressedSize;
    uint32_t crc32;
};

inline std::ostream& operator<<(std::ostream& out, const TLegacyCorpusEntry& entry) {
    return out << entry.archive << " #" << entry.index << " (method " << entry.method << ", flags "
               << entry.flags << ")";
}

// Every entry of methods 1 to 6 that the corpus's entries.tsv records.
extern const TLegacyCorpusEntry kLegacyCorpus[];
extern const size_t kLegacyCorpusSize;

// The fields a decoder needs, read from the entry's local header.
struct TLocalEntry {
    uint16_t method = 0;
    uint16_t flags = 0;
    uint64_t uncompressedSize = 0;
    std::string compressed;
};

// Walks the archive's local headers from its start to the `index`-th one and returns its
// data; fails the calling test (and returns an empty entry) when the archive has no such one.
TLocalEntry ReadLocalEntry(const std::string& archive, unsigned index);

std::string ThirdPartyPath(const std::string& relative);
uint32_t Crc32Of(const std::string& bytes);

} // namespace bk::test
