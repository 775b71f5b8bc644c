#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/key_value_store.h"
#include "platform/web_view.h"

namespace pelmora {

// Per-profile, per-host snapshots of the web view's cookies in the key-value store,
// under "cookies::" + profile id + "::" + host. Text that is not UTF-8 is kept exactly in a
// twin member after the seven of each cookie ("valueBase64" beside "value", and so on).
class ProfileCookieStore {
public:
    ProfileCookieStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<CookieJar> jar)
        : kv_(std::move(kv)), jar_(std::move(jar)) {}

    // Writes the cookies the web view holds for the page as the profile's snapshot for its host
    // (an empty array too). Does nothing for an empty id or an address without host.
    Task<void> saveFor(std::string profileId, std::string pageUrl);
    // Sets the snapshot's cookies under the page address, one after another. Cookies already
    // held stay. Throws for a snapshot that is not JSON, not an array or holds a non-object;
    // cookies set before that point stay set.
    Task<void> restoreFor(std::string profileId, std::string pageUrl);
    // Empties the web view's cookie store, then restores every snapshot the profile has, one
    // host after another: no sign-in of the previous profile stays. Gives the hosts whose
    // snapshot could not be restored; throws when the jar cannot be emptied or the store read.
    Task<std::vector<std::string>> replaceAllWith(std::string profileId);

    static std::string keyFor(const std::string& profileId, const std::string& host) {
        return "cookies::" + profileId + "::" + host;
    }

private:
    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<CookieJar> jar_;
};

}  // namespace pelmora
