#pragma once
#include <memory>
#include <string>

#include "core/i18n.h"
#include "features/browser/cookie_store.h"
#include "features/browser/page_feature.h"

namespace pelmora {

// Keeps each profile's cookies: restores the active profile's snapshot when the web view is
// created, saves it after every page load. Owns the screen's ProfileCookieStore.
// A snapshot that cannot be restored is reported in the status; browsing goes on.
// Snapshots are sealed with `key`; without one they last the run, which the status says once.
class CookieSnapshots : public PageFeature {
public:
    CookieSnapshots(BrowserScreenContext& screen, std::shared_ptr<KeyValueStoreFactory> kv,
                    std::shared_ptr<CookieJar> jar, std::shared_ptr<const VaultKey> key)
        : screen_(screen), store_(std::move(kv), std::move(jar), std::move(key)) {}

    ProfileCookieStore& store() { return store_; }

    // Restores the active profile's cookies for the page. A failure does not end the caller's
    // flow (the page loads all the same): it comes back as the status text that says so, or
    // empty text.
    Task<std::string> restoreActiveFor(std::string pageUrl);

    Task<void> onWebViewCreated(std::shared_ptr<WebViewController> controller) override;
    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

    static constexpr const char* kNotKeptNotice =
        N_("Sign-ins last until Pelmora closes: no secure store to keep them in");

private:
    BrowserScreenContext& screen_;
    ProfileCookieStore store_;
    bool toldNotKept_ = false;
};

}  // namespace pelmora
