// Lists of object references with the platform's growth rule and errors, plain and sorted.
#include "zip/object_list.h"

#include "platform/list_error.h"

#include <cmath>

namespace bk {

TObjectList::~TObjectList() {
    // The list's destructor deletes the items it owns.
    Clear();
}

void TObjectList::IndexError(int32_t index) const {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Growth: a capacity up to 4 grows by 4, up to 8 by 8, and beyond that by its rounded square root:
// 0→4→8→16→20, and 100→110.
void TObjectList::Grow() {
    const int32_t capacity = Capacity();
    int32_t delta;
    if (capacity <= 4) {
        delta = 4;
    } else if (capacity <= 8) {
        delta = 8;
    } else {
        delta = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(capacity))));
    }
    SetCapacity(capacity + delta);
}

void TObjectList::SetCapacity(int32_t capacity) {
    if (capacity == Capacity()) {
        return;
    }
    // A capacity below the count or above kMaxListSize is raised as EListError carrying the
    // requested capacity; new slots start null.
    if (capacity < count_ || capacity > kMaxListSize) {
        IndexError(capacity);
    }
    items_.resize(static_cast<size_t>(capacity), nullptr);
    items_.shrink_to_fit();
}

void TObjectList::InsertAt(int32_t index, TObject* item) {
    if (count_ == Capacity()) {
        Grow();
    }
    // Items are shifted from the end backwards so that none is overwritten before it has moved.
    for (int32_t i = count_; i > index; --i) {
        items_[static_cast<size_t>(i)] = items_[static_cast<size_t>(i - 1)];
    }
    items_[static_cast<size_t>(index)] = item;
    ++count_;
}

int32_t TObjectList::Add(TObject* item) {
    InsertAt(count_, item);
    // Add appends, so the new item's index is count - 1.
    return count_ - 1;
}

void TObjectList::Insert(int32_t index, TObject* item) {
    if (index < 0 || index > count_) {
        IndexError(index);
    }
    InsertAt(index, item);
}

TObject* TObjectList::Get(int32_t index) const {
    if (index < 0 || index >= count_) {
        IndexError(index);
    }
    return items_[static_cast<size_t>(index)];
}

void TObjectList::Put(int32_t index, TObject* item) {
    if (index < 0 || index >= count_) {
        IndexError(index);
    }
    items_[static_cast<size_t>(index)] = item;
}

int32_t TObjectList::IndexOf(TObject* item) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (items_[static_cast<size_t>(i)] == item) {
            return i;
        }
    }
    return -1;
}

void TObjectList::FreeItem(TObject* item) {
    // Items are deleted only when the list owns them.
    if (OwnsItems) {
        delete item;
    }
}

void TObjectList::Clear() {
    for (int32_t i = 0; i < count_; ++i) {
        FreeItem(items_[static_cast<size_t>(i)]);
    }
    count_ = 0;
    items_.clear();
    items_.shrink_to_fit();
}

// --- sorted list ------------------------------------------------------------------------

bool TSortedObjectList::Find(const TObject* key, int32_t& index) const {
    // Lower-bound binary search: on an equal key, hi drops below mid, so the search keeps moving
    // left and lo ends at the first index whose key is not smaller. With [2,2,2] and key 2,
    // dupAccept gives 0; the other modes set lo to mid, which ends the loop at 1.
    int32_t lo = 0;
    int32_t hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        // The midpoint is computed unsigned so that lo + hi cannot overflow.
        const auto mid =
            static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1);
        const int c = Compare(KeyOf(Get(mid)), key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept) {
                    lo = mid;
                }
            }
        }
    }
    index = lo;
    return found;
}

void TSortedObjectList::Insert(int32_t, TObject* item) {
    int32_t index = 0;
    // With dupIgnore the item is not inserted and stays with the caller; with dupAccept it goes
    // before the equal keys already present.
    if (Find(KeyOf(item), index)) {
        switch (Duplicates) {
        case dupIgnore:
            return;
        case dupError:
            throw EListError("Duplicate Object index");
        case dupAccept:
            break;
        }
    }
    InsertAt(index, item);
}

int32_t TSortedObjectList::Add(TObject* item) {
    // The returned 0 is not the item's index.
    Insert(0, item);
    return 0;
}

void TSortedObjectList::Put(int32_t, TObject*) {
    throw EListError("Cannot <Put> an Object in a sorted list!");
}

int32_t TSortedObjectList::IndexOf(TObject* item) const {
    int32_t index = 0;
    // Equality is by key, so the index found may belong to another item with the same key.
    return Find(KeyOf(item), index) ? index : -1;
}

} // namespace bk
