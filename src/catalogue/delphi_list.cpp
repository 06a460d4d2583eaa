// The installation list: owning, locked, searched by shown name.
#include "catalogue/delphi_list.h"

#include "platform/list_error.h"
#include "platform/text.h"

namespace bk {

// Clear takes the lock itself, so the destructor holds no lock of its own. The records are
// destroyed in the same order as an explicit Clear.
TDelphiList::~TDelphiList() {
    Clear();
}

void TDelphiList::Add(std::unique_ptr<TDelphiItem> item) {
    std::lock_guard<std::mutex> guard(lock_);
    items_.push_back(std::move(item));
}

void TDelphiList::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    // Erasing the first record each time destroys the records in the order they were added. Each
    // erase shifts the rest down, so clearing n records moves about n²/2 pointers.
    while (!items_.empty()) {
        items_.erase(items_.begin());
    }
}

int TDelphiList::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(items_.size());
}

TDelphiItem* TDelphiList::Items(int index) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Testing index < 0 before the cast matters: as size_t, -1 would wrap to the largest value.
    // The message carries the signed index, as in "(-1)".
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return items_[static_cast<size_t>(index)].get();
}

TDelphiItem* TDelphiList::FindByName(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& item : items_) {
        // The first match in adding order wins. For "Delphi 7" and "DELPHI 7", the earlier one is
        // returned.
        if (SameTextAscii(item->DelphiName(), name)) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace bk
