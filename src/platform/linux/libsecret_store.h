#pragma once
#include <string>

#include "platform/secret_store.h"

namespace pelmora {

// One Secret Service item per key, under one of our schemas, attribute "key".
class LibsecretStore : public SecretStore {
public:
    struct Schema {
        const char* name;
        const char* label;  // the item's label: this, a space, the key
    };
    static constexpr Schema kCredentialSchema{"app.pelmora.Credential", "Pelmora login"};
    static constexpr Schema kVaultKeySchema{"app.pelmora.VaultKey", "Pelmora profile vault key"};

    explicit LibsecretStore(Schema schema = kCredentialSchema) : schema_(schema) {}
    Task<std::optional<std::string>> read(std::string key) override;
    Task<void> write(std::string key, std::string secret) override;
    Task<void> remove(std::string key) override;

private:
    Schema schema_;
};

}  // namespace pelmora
