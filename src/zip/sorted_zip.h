// The directory of an archive: entries kept in one of eight orders.
#pragma once

#include "zip/object_list.h"
#include "zip/zip_header_info.h"

namespace bk {

enum TZipSortMode : uint8_t {
    ByName = 0,
    ByFileName = 1,
    ByDirectoryName = 2,
    ByDate = 3,
    ByCompressedSize = 4,
    ByUnCompressedSize = 5,
    ByRate = 6,
    ByNone = 7,
};

class TSortedZip : public TSortedObjectList {
public:
    explicit TSortedZip(TDuplicates duplicates) : TSortedObjectList(duplicates) {}

    std::string ClassName() const override { return "TSortedZip"; }
    int Compare(const TObject* key1, const TObject* key2) const override;

    TZipHeaderInfo* Entry(int32_t index) const { return static_cast<TZipHeaderInfo*>(Get(index)); }

    TZipSortMode SortMode = ByNone;
};

// The platform's CompareText: bytes compared after folding a-z to upper case; the difference
// of the first differing bytes, or of the lengths.
int CompareText(const std::string& a, const std::string& b);

} // namespace bk
