#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/profiles/vault_file.h"
#include "platform/key_value_store.h"
#include "platform/web_view.h"

namespace pelmora {

// Per-profile, per-host snapshots of the web view's cookies in the key-value store,
// under "cookies::" + profile id + "::" + host. Text that is not UTF-8 is kept exactly in a
// twin member after the seven of each cookie ("valueBase64" beside "value", and so on).
// Snapshots hold session cookies, as good as a password: each is sealed with the vault's key
// (bound to its own key in the store). Without that key they are kept in memory for the run
// only, never in clear on disk.
class ProfileCookieStore {
public:
    ProfileCookieStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<CookieJar> jar,
                       std::shared_ptr<const VaultKey> key);

    // Whether the cookies it keeps last the run only (a cookie jar, but no key to seal them).
    bool sessionOnly() const { return jar_ && !key_; }

    // Writes the cookies the web view holds for the page as the profile's snapshot for its host
    // (an empty array too). Does nothing for an empty id or an address without host, nor when
    // `wanted`, asked just before the write, says no.
    Task<void> saveFor(std::string profileId, std::string pageUrl, std::function<bool()> wanted = {});
    // Sets the snapshot's cookies under the page address, one after another. Cookies already
    // held stay. Throws for a snapshot that cannot be opened with the key, is not JSON, not an
    // array or holds a non-object; cookies set before that point stay set. A snapshot in clear
    // (written before snapshots were sealed) is read as it is.
    Task<void> restoreFor(std::string profileId, std::string pageUrl);
    // Empties the web view's cookie store, then restores every snapshot the profile has, one
    // host after another: no sign-in of the previous profile stays. Gives the hosts whose
    // snapshot could not be restored; throws when the jar cannot be emptied or the store read.
    Task<std::vector<std::string>> replaceAllWith(std::string profileId);
    // Seals every snapshot still kept in clear, of every profile.
    Task<void> sealClearSnapshots();

    static std::string keyFor(const std::string& profileId, const std::string& host) {
        return "cookies::" + profileId + "::" + host;
    }

private:
    std::string seal(const std::string& key, const std::string& snapshot) const;
    std::string open(const std::string& key, const std::string& stored) const;

    std::shared_ptr<KeyValueStoreFactory> kv_;
    std::shared_ptr<CookieJar> jar_;
    std::shared_ptr<const VaultKey> key_;
};

}  // namespace pelmora
