#pragma once
#include <memory>
#include <string>
#include <vector>

#include "features/browser/credential_store.h"
#include "features/browser/page_feature.h"

namespace pelmora {

// Login capture: a hook in every page posts submitted logins to "pelmoraCredentialsSubmit";
// the user is asked, one question at a time, before one is saved for the active profile and
// the page's origin. Owns the screen's
// ProfileCredentialStore, which SavedLoginFill reads.
class SavedLogins : public PageFeature {
public:
    SavedLogins(BrowserScreenContext& screen, std::shared_ptr<KeyValueStoreFactory> kv,
                std::shared_ptr<SecretStore> secrets)
        : screen_(screen), store_(std::move(kv), std::move(secrets)) {}

    ProfileCredentialStore& store() { return store_; }

    const char* messageHandler() const override { return "pelmoraCredentialsSubmit"; }
    void onMessage(const std::vector<nlohmann::json>& args) override;
    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

    Task<void> _injectCredentialSubmitHook(std::shared_ptr<WebViewController> controller);
    Task<void> _onCredentialSubmitted(std::string username, std::string password, std::string pageUrl);

private:
    BrowserScreenContext& screen_;
    ProfileCredentialStore store_;
    bool asking_ = false;  // a "Save password?" question is open
};

// Login fill: on an https page that looks like a login page, fills the active profile's saved
// login for the page's origin. Runs last after a page load, after the other page hooks.
class SavedLoginFill : public PageFeature {
public:
    SavedLoginFill(BrowserScreenContext& screen, ProfileCredentialStore& store) : screen_(screen), store_(store) {}

    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

    Task<void> _autofillLoginIfSaved(std::shared_ptr<WebViewController> controller, std::string pageUrl);
    static bool _looksLikeLoginPage(const Url& url);

private:
    BrowserScreenContext& screen_;
    ProfileCredentialStore& store_;
};

}  // namespace pelmora
