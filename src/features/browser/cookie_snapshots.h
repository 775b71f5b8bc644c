#pragma once
#include <memory>
#include <string>

#include "features/browser/cookie_store.h"
#include "features/browser/page_feature.h"

namespace pelmora {

// Keeps each profile's cookies: restores the active profile's snapshot when the web view is
// created, saves it after every page load. Owns the screen's ProfileCookieStore.
class CookieSnapshots : public PageFeature {
public:
    CookieSnapshots(BrowserScreenContext& screen, std::shared_ptr<KeyValueStoreFactory> kv,
                    std::shared_ptr<CookieJar> jar)
        : screen_(screen), store_(std::move(kv), std::move(jar)) {}

    ProfileCookieStore& store() { return store_; }

    Task<void> onWebViewCreated(std::shared_ptr<WebViewController> controller) override;
    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

private:
    BrowserScreenContext& screen_;
    ProfileCookieStore store_;
};

}  // namespace pelmora
