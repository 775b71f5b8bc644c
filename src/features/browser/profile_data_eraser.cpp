/*
 * Clears a profile's cookie entries, then its logins, through one opened key-value store. A
 * login's password leaves the keyring before its entry does, so a later run can still find what
 * failed.
 */
#include "features/browser/profile_data_eraser.h"

#include <stdexcept>

#include "features/browser/cookie_store.h"
#include "features/browser/credential_store.h"

namespace pelmora {

Task<void> ProfileDataEraser::erase(std::string profileId) {
    if (profileId.empty()) co_return;
    auto store = co_await kv_->open();
    for (const auto& key : co_await store->keysWithPrefix(ProfileCookieStore::keyFor(profileId, "")))
        co_await store->remove(key);
    // Holds the last failure's text; throwing waits for the loop's end so the remaining logins get
    // their turn.
    std::string failed;
    for (const auto& key : co_await store->keysWithPrefix(ProfileCredentialStore::keyFor(profileId, ""))) {
        try {
            co_await secrets_->remove(key);
        } catch (const std::exception& e) {
            // Keep the entry: it is the only pointer to the password left in the keyring.
            failed = e.what();
            continue;
        }
        co_await store->remove(key);
    }
    if (!failed.empty()) throw std::runtime_error("saved logins kept in the keyring: " + failed);
}

}  // namespace pelmora
