// The locked list that owns the records of every detected installation.
#pragma once

#include "catalogue/delphi_item.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bk {

// Records stay in the order they were added. Every operation holds the list's lock for its
// own duration only; a returned record is used after the lock is released, which is sound
// because records are not changed once the probe has added them.
class TDelphiList {
public:
    TDelphiList() = default;
    ~TDelphiList();
    TDelphiList(const TDelphiList&) = delete;
    TDelphiList& operator=(const TDelphiList&) = delete;

    void Add(std::unique_ptr<TDelphiItem> item);
    // Destroys every record, from the front.
    void Clear();
    int Count() const;
    // EListError for an index outside 0 to Count() - 1.
    TDelphiItem* Items(int index) const;
    // The first record whose DelphiName equals name ignoring the case of A to Z; null if none.
    TDelphiItem* FindByName(const std::string& name) const;

private:
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<TDelphiItem>> items_;
};

} // namespace bk
