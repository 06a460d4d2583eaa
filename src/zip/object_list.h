// Lists of object references: the plain owning list and its sorted descendant.
#pragma once

#include "platform/persistent.h"

#include <cstdint>
#include <vector>

namespace bk {

// Capacity and count may not pass this (the platform's largest list).
constexpr int32_t kMaxListSize = 0x1FFFFFFE;

class TObjectList : public TPersistent {
public:
    TObjectList() = default;
    ~TObjectList() override;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    std::string ClassName() const override { return "TObjectList"; }

    virtual int32_t Add(TObject* item);
    virtual void Insert(int32_t index, TObject* item);
    TObject* Get(int32_t index) const;
    // Replaces the reference; the old item is not freed.
    virtual void Put(int32_t index, TObject* item);
    virtual int32_t IndexOf(TObject* item) const;
    // Frees every item (when owning) in index order, then releases the storage.
    void Clear();
    virtual void FreeItem(TObject* item);

    void SetCapacity(int32_t capacity);
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }

    bool OwnsItems = true;

protected:
    [[noreturn]] virtual void IndexError(int32_t index) const;
    virtual void Grow();
    // Inserting without the checks of the sorted list: index is already valid.
    void InsertAt(int32_t index, TObject* item);

private:
    std::vector<TObject*> items_;
    int32_t count_ = 0;
};

// What Insert does when the key is already present.
enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TSortedObjectList : public TObjectList {
public:
    explicit TSortedObjectList(TDuplicates duplicates) : Duplicates(duplicates) {}

    std::string ClassName() const override { return "TSortedObjectList"; }

    // Puts the item at its sorted place and returns 0. With dupIgnore an item whose key is
    // present is not inserted and stays with the caller; with dupError EListError is raised.
    int32_t Add(TObject* item) override;
    // The index is ignored: the item goes to its sorted place.
    void Insert(int32_t index, TObject* item) override;
    // Always refused: it could break the order.
    void Put(int32_t index, TObject* item) override;
    // The index of an item with an equal key (not necessarily this one), or -1.
    int32_t IndexOf(TObject* item) const override;

    virtual const TObject* KeyOf(const TObject* item) const { return item; }
    // <0 when key1 (already in the list) goes before key2.
    virtual int Compare(const TObject* key1, const TObject* key2) const = 0;
    // Binary search: whether an equal key is present, and the index to insert at.
    virtual bool Find(const TObject* key, int32_t& index) const;

    TDuplicates Duplicates;
};

} // namespace bk
