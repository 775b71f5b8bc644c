#pragma once
#include <memory>
#include <string>

#include "platform/key_value_store.h"
#include "platform/secret_store.h"

namespace pelmora {

// Deletes what the browser keeps for a profile: its cookie snapshots and its saved logins,
// the key-value entries and the keyring passwords under the same keys.
class ProfileDataEraser {
public:
    ProfileDataEraser(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<SecretStore> secrets)
        : kv_(std::move(kv)), secrets_(std::move(secrets)) {}
    // Deletes every entry it can; throws afterwards when one could not be deleted.
    Task<void> erase(std::string profileId);

private:
    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<SecretStore> secrets_;
};

}  // namespace pelmora
