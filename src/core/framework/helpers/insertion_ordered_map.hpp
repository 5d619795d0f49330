#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Helpers {

// A map that walks its entries in the order their keys first appeared. Assigning to a key that is
// already present replaces the value and keeps the entry's place.
template <class Key, class Value> class InsertionOrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    void InsertOrAssign(const Key& key, Value value) {
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) {
            entries_.emplace_back(key, std::move(value));
        } else {
            entries_[it->second].second = std::move(value);
        }
    }

    // None when the key is absent.
    const Value* Find(const Key& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const Key& key) const { return index_.contains(key); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, std::size_t> index_;
};

} // namespace Vinesnap::Framework::Helpers
