#pragma once
#include <string>

#include "platform/secret_store.h"

namespace pelmora {

// One Secret Service item per key, schema "app.pelmora.Credential", attribute "key".
class LibsecretStore : public SecretStore {
public:
    Task<std::optional<std::string>> read(std::string key) override;
    Task<void> write(std::string key, std::string secret) override;
};

}  // namespace pelmora
