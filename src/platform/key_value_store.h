#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/task.h"

namespace pelmora {

// Persistent store of text values under text keys. Every operation may throw.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual Task<std::optional<std::string>> getString(std::string key) = 0;
    virtual Task<void> setString(std::string key, std::string value) = 0;
    // Every key that starts with `prefix` (byte for byte), in key order.
    virtual Task<std::vector<std::string>> keysWithPrefix(std::string prefix) = 0;
    // Removing a key that is not there does nothing.
    virtual Task<void> remove(std::string key) = 0;
};

// Opens the shared store afresh; callers open it per operation.
class KeyValueStoreFactory {
public:
    virtual ~KeyValueStoreFactory() = default;
    virtual Task<std::shared_ptr<KeyValueStore>> open() = 0;
    // Where a damaged store file was moved when it was found, if it was.
    virtual std::optional<std::string> damagedFileMovedTo() const { return std::nullopt; }
};

// There is no store to talk to (its plug-in did not register).
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelmora
