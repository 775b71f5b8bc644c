#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"
#include "platform/secret_store.h"

namespace pelmora {

// Saved logins per profile and host: the entry in the key-value store, the password
// in the secret store.
class ProfileCredentialStore {
public:
    ProfileCredentialStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<SecretStore> secrets)
        : kv_(std::move(kv)), secrets_(std::move(secrets)) {}

private:
    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<SecretStore> secrets_;
};

}  // namespace pelmora
