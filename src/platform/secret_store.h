#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "core/task.h"

namespace pelmora {

// The OS secure credential store: one secret per key text.
// Throws SecretStoreUnavailable when there is no store to talk to.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual Task<std::optional<std::string>> read(std::string key) = 0;
    virtual Task<void> write(std::string key, std::string secret) = 0;
    // Removing a key that has no secret does nothing.
    virtual Task<void> remove(std::string key) = 0;
};

}  // namespace pelmora

namespace pelmora {

class SecretStoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelmora
