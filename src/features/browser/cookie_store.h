#pragma once
#include <memory>
#include <string>

#include "platform/key_value_store.h"
#include "platform/web_view.h"

namespace pelmora {

// Per-profile, per-host snapshots of the web view's cookies in the key-value store.
class ProfileCookieStore {
public:
    ProfileCookieStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<CookieJar> jar)
        : kv_(std::move(kv)), jar_(std::move(jar)) {}
    Task<void> saveFor(std::string profileId, std::string pageUrl);
    Task<void> restoreFor(std::string profileId, std::string pageUrl);

private:
    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<CookieJar> jar_;
};

}  // namespace pelmora
