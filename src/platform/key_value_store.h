#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/task.h"

namespace pelmora {

// Persistent store of text values under text keys. Every operation may throw.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual Task<std::optional<std::string>> getString(std::string key) = 0;
    virtual Task<void> setString(std::string key, std::string value) = 0;
};

// Opens the shared store afresh; callers open it per operation.
class KeyValueStoreFactory {
public:
    virtual ~KeyValueStoreFactory() = default;
    virtual Task<std::shared_ptr<KeyValueStore>> open() = 0;
};

}  // namespace pelmora
