/*
 * Holds string pairs in an ordered map and is its own factory: open() hands out this same object,
 * so each caller that opens it sees what the others wrote. The object must already be owned by a
 * shared_ptr, or shared_from_this throws std::bad_weak_ptr.
 */
#pragma once
#include <map>
#include <memory>

#include "platform/key_value_store.h"

namespace pelmora {

// A key-value store that lasts as long as the process: for what must not reach the disk.
class MemoryKeyValueStore : public KeyValueStore,
                            public KeyValueStoreFactory,
                            public std::enable_shared_from_this<MemoryKeyValueStore> {
public:
    Task<std::shared_ptr<KeyValueStore>> open() override { co_return shared_from_this(); }
    Task<std::optional<std::string>> getString(std::string key) override {
        auto it = entries_.find(key);
        co_return it == entries_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Task<void> setString(std::string key, std::string value) override {
        entries_[std::move(key)] = std::move(value);
        co_return;
    }
    Task<std::vector<std::string>> keysWithPrefix(std::string prefix) override {
        std::vector<std::string> keys;
        // The map is sorted, so the keys that share a prefix sit side by side: the walk starts at
        // the first key not below the prefix and ends at the first that lacks it. An empty prefix
        // gives every key.
        for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix); ++it)
            keys.push_back(it->first);
        co_return keys;
    }
    Task<void> remove(std::string key) override {
        entries_.erase(key);
        co_return;
    }

private:
    std::map<std::string, std::string> entries_;
};

}  // namespace pelmora
