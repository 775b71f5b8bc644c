#pragma once
// Cookie snapshots as the store keeps them: sealed with the vault's key, bound to their own key.
#include <glib.h>

#include <memory>
#include <optional>
#include <string>

#include "features/profiles/vault_file.h"

namespace pelmora::test {

// One key for the test process, as the vault would give it.
inline std::shared_ptr<const VaultKey> testVaultKey() {
    static const auto key = std::make_shared<const VaultKey>(VaultFile::newKey());
    return key;
}

// The snapshot's text, opened apart from the store's own code: a text that is absent, in clear
// or not sealed under `storeKey` with `key` says so instead, and fails any comparison with JSON.
inline std::string openedSnapshot(const std::optional<std::string>& stored, const std::string& storeKey,
                                  const VaultKey& key = *testVaultKey()) {
    const std::string mark = "sealed1:";
    if (!stored) return "<none>";
    if (!stored->starts_with(mark)) return "<in clear> " + *stored;
    gsize size = 0;
    guchar* bytes = g_base64_decode(stored->c_str() + mark.size(), &size);
    auto plain = openWithKey(key, std::string(reinterpret_cast<const char*>(bytes), size), storeKey);
    g_free(bytes);
    return plain ? *plain : "<cannot be opened>";
}

}  // namespace pelmora::test
