// The open sessions of a node: items that know their own place in the table, so that one
// leaves in constant time however many are open (a mass disconnect costs each session the
// same as one). Order is not kept: the last item takes a leaver's place.
// T has a public `size_t slot` member, which the table alone writes.
// Thread rule: one owner thread calls everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tp::server {

template <class T>
class SlotTable {
public:
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);

    void Insert(std::shared_ptr<T> item) {
        item->slot = items_.size();
        items_.push_back(std::move(item));
    }

    // False when the item is not in the table (already erased, or never inserted).
    bool Erase(const T* item) {
        ++probes_;
        const size_t i = item->slot;
        if (i >= items_.size() || items_[i].get() != item) return false;
        if (i + 1 != items_.size()) {
            items_[i] = std::move(items_.back());
            items_[i]->slot = i;
        }
        items_.pop_back();
        const_cast<T*>(item)->slot = kNoSlot;
        return true;
    }

    bool Contains(const T* item) const {
        return item->slot < items_.size() && items_[item->slot].get() == item;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    // A snapshot, for walks that may erase.
    std::vector<std::shared_ptr<T>> Copy() const { return items_; }
    void Clear() { items_.clear(); }
    // Items looked at by Erase since the table was made: what a removal costs.
    uint64_t probes() const { return probes_; }

private:
    std::vector<std::shared_ptr<T>> items_;
    uint64_t probes_ = 0;
};

}  // namespace tp::server
