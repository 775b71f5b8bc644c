/*
 * Keeps all values in one ordered map and acts as its own factory, so a store opened through it
 * and the test that fills the map directly see the same data. No method waits for anything, so
 * each flow completes without suspending here.
 */
#pragma once
// A key-value store in memory, for the fuzz targets.
#include <map>
#include <memory>

#include "platform/key_value_store.h"

namespace pelmora::fuzz {

class MemoryStore : public KeyValueStore,
                    public KeyValueStoreFactory,
                    public std::enable_shared_from_this<MemoryStore> {
public:
    std::map<std::string, std::string> values;
    // Works only while a shared_ptr owns the object, hence make_shared at the callers.
    Task<std::shared_ptr<KeyValueStore>> open() override { co_return shared_from_this(); }
    Task<std::optional<std::string>> getString(std::string key) override {
        auto it = values.find(key);
        if (it == values.end()) co_return std::nullopt;
        co_return it->second;
    }
    Task<void> setString(std::string key, std::string value) override {
        values[key] = std::move(value);
        co_return;
    }
    Task<std::vector<std::string>> keysWithPrefix(std::string prefix) override {
        std::vector<std::string> keys;
        // The map is sorted, so keys sharing a prefix lie together and the walk can stop at the
        // first one without it.
        for (auto it = values.lower_bound(prefix); it != values.end() && it->first.starts_with(prefix); ++it)
            keys.push_back(it->first);
        co_return keys;
    }
    Task<void> remove(std::string key) override {
        values.erase(key);
        co_return;
    }
};

}  // namespace pelmora::fuzz
