#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"
#include "platform/secret_store.h"

namespace pelmora {

// One saved login; exists only with username, password and host non-empty.
struct SavedCredential {
    std::string username;
    std::string password;
    std::string host;
    // Scheme, host and port the login belongs to ("https://host[:port]"); an entry saved by host
    // alone belongs to https on the default port.
    std::string origin = {};

    // The key-value entry: "username", "host" and "origin", never the password.
    nlohmann::ordered_json toJson() const;
    // From a decoded entry and the secret store's password (if any); an entry's own
    // "password" member (older entries) serves when the secret store has none.
    static std::optional<SavedCredential> fromJson(const nlohmann::json& entry,
                                                   const std::optional<std::string>& storedPassword);
};

// Saved logins per profile and origin under "creds::" + profile id + "::" + origin: the entry
// in the key-value store, the password in the secret store under the same key text. Logins
// saved under "creds::" + profile id + "::" + host are read as that host's https origin.
class ProfileCredentialStore {
public:
    ProfileCredentialStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<SecretStore> secrets)
        : kv_(std::move(kv)), secrets_(std::move(secrets)) {}

    // `origin` as Url::origin() gives it. Nothing for no entry or an unusable one; throws for
    // an entry that is not a JSON object, and SecretStoreUnavailable when the secret store
    // cannot be asked.
    Task<std::optional<SavedCredential>> read(std::string origin, std::string profileId);
    // The password goes to the secret store first: when that fails (SecretStoreUnavailable)
    // nothing is written anywhere. A login the same origin had under its host alone is
    // emptied and its password removed, so only the new one is read.
    Task<void> save(std::string origin, std::string password, std::string profileId, std::string username);

    static std::string keyFor(const std::string& profileId, const std::string& origin) {
        return "creds::" + profileId + "::" + origin;
    }

private:
    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<SecretStore> secrets_;
};

}  // namespace pelmora
