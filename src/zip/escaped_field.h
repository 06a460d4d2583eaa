// The classic ZIP records keep sizes, offsets, counts and disk numbers in 16- or 32-bit fields.
// A field's all-ones value is an escape: the real value is in the Zip64 record. These helpers
// hold that rule once for every such field of the headers and of the end record.
#pragma once

#include <cstdint>
#include <limits>

namespace bk {

template <typename Field> constexpr Field kEscapeOf = std::numeric_limits<Field>::max();

// The value a field stands for: its Zip64 home when the field is escaped and a record is there.
template <typename Field, typename Record, typename Wide>
Wide ResolveEscaped(Field field, const Record* zip64, Wide Record::*home) {
    return field == kEscapeOf<Field> && zip64 != nullptr ? zip64->*home : static_cast<Wide>(field);
}

// Stores a value in its field, or, when it does not fit below the escape, the escape in the
// field and the value in its Zip64 home; ensureZip64 makes the record on first need. Returns
// whether the field was escaped.
template <typename Field, typename Record, typename Wide, typename EnsureRecord>
bool StoreEscapable(Field& field, uint64_t value, Wide Record::*home, EnsureRecord&& ensureZip64) {
    if (value >= kEscapeOf<Field>) {
        ensureZip64().*home = static_cast<Wide>(value);
        field = kEscapeOf<Field>;
        return true;
    }
    field = static_cast<Field>(value);
    return false;
}

// Brings a Zip64 home in line with a field that holds its own value. Returns whether the field
// is escaped instead (its home is then left as it is).
template <typename Field, typename Record, typename Wide>
bool SyncUnescaped(Field field, Record& zip64, Wide Record::*home) {
    if (field == kEscapeOf<Field>) {
        return true;
    }
    zip64.*home = field;
    return false;
}

} // namespace bk
