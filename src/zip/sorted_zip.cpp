// The eight orders of an archive directory and their tie rules.
#include "zip/sorted_zip.h"

#include "platform/date_time.h"
#include "ziplib/text_helpers.h"

namespace bk {
namespace {

// A DOS stamp the platform cannot convert counts as 0 whatever the failed call left in value, so
// all such entries compare equal to each other in the date order.
TDateTime DateOf(const TZipHeaderInfo& entry) {
    TDateTime value = 0;
    if (!TryDosDateTimeToDateTime(entry.FileDateTime, value)) {
        value = 0;
    }
    return value;
}

int RateOf(const TZipHeaderInfo& entry) {
    return PercentOf(static_cast<int64_t>(entry.CompressedSize()),
                     static_cast<int64_t>(entry.UncompressedSize()));
}

// Orders that never report equality put a later entry after the equal ones.
int LaterFirst(bool key2IsLarger) {
    return key2IsLarger ? 1 : -1;
}

} // namespace

// Only ASCII a to z are folded and bytes above 127 compare raw; the lengths decide only when one
// name is a prefix of the other, so "AB" against "abc" gives -1.
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto fold = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 'a' && u <= 'z' ? u - 32 : u;
        };
        const int difference = fold(a[i]) - fold(b[i]);
        if (difference != 0) {
            return difference;
        }
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int TSortedZip::Compare(const TObject* key1, const TObject* key2) const {
    const auto& a = *static_cast<const TZipHeaderInfo*>(key1);
    const auto& b = *static_cast<const TZipHeaderInfo*>(key2);
    switch (SortMode) {
    case ByName:
        return CompareText(a.FullName(), b.FullName());
    case ByFileName:
        return CompareText(a.FileName(), b.FileName());
    case ByDirectoryName:
        return CompareText(a.Directory(), b.Directory());
    case ByDate:
        // An older a against a newer b returns 1 and puts a after b, so this order and the two
        // size orders below run from largest to smallest, newest first.
        return LaterFirst(DateOf(b) > DateOf(a));
    case ByCompressedSize:
        return LaterFirst(b.CompressedSize() > a.CompressedSize());
    case ByUnCompressedSize:
        return LaterFirst(b.UncompressedSize() > a.UncompressedSize());
    case ByRate:
        // Subtraction also sorts descending: rates 40 for a and 70 for b give 30, so a goes after
        // b; equal rates give 0.
        return RateOf(b) - RateOf(a);
    // The order of the archive itself, first by disk and then by local header offset; the only
    // order here that reports equal keys.
    case ByNone: {
        const uint32_t diskA = a.DiskNumberStart();
        const uint32_t diskB = b.DiskNumberStart();
        if (diskA != diskB) {
            return diskA < diskB ? -1 : 1;
        }
        const uint64_t offsetA = a.LocalHeaderOffset();
        const uint64_t offsetB = b.LocalHeaderOffset();
        return offsetA > offsetB ? 1 : (offsetA == offsetB ? 0 : -1);
    }
    }
    // Reached only for a SortMode outside the eight cases; key1 then goes first.
    return -1;
}

} // namespace bk
