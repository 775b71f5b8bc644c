#include "features/browser/browser_screen_state.h"

#include <cstdio>
#include <exception>

#include "core/spawn.h"
#include "core/text.h"
#include "features/browser/country_bookmarks.h"

namespace pelmora {
namespace {

constexpr const char* kDefaultCountry = "Thailand";
constexpr const char* kKeyCountry = "launcher.default.country";
constexpr const char* kKeySite = "launcher.default.site";

const std::string& tm30StartUrl() { return sitesOf(kDefaultCountry)->front().url; }

}  // namespace

BrowserScreenState::BrowserScreenState(StateScope& scope, PlatformServices& platform, BrowserView& view,
                                       std::optional<std::string> initialUrl)
    : addressField(tm30StartUrl()),
      selectedCountry(kDefaultCountry),
      cookieStore(platform.keyValueStores, platform.webViews ? platform.webViews->cookieJar() : nullptr),
      credentialStore(platform.keyValueStores, platform.secrets),
      ocrService(platform.processes),
      currentUri(*Url::parse(tm30StartUrl())),
      scope_(scope),
      platform_(platform),
      view_(&view),
      initialUrl_(std::move(initialUrl)) {}

void BrowserScreenState::start() {
    if (auto first = firstOrNull(*sitesOf(selectedCountry))) selectedSiteUrl = first->url;
    run(_loadLauncherDefaults(), "reading the startup bookmark");
}

void BrowserScreenState::leave() {
    lifetime_.end();
    view_ = nullptr;
}

void BrowserScreenState::run(Task<void> flow, const char* name) {
    // The flow holds the state so that a closed screen cannot pull it away mid-flow.
    spawn([](std::shared_ptr<BrowserScreenState>, Task<void> f) -> Task<void> { co_await std::move(f); }(
              shared_from_this(), std::move(flow)),
          name);
}

ProfileList BrowserScreenState::profiles() const { return scope_.profilesProvider().get(); }
std::optional<std::string> BrowserScreenState::activeProfileId() const {
    return scope_.activeProfileIdProvider().get();
}
ProfilePtr BrowserScreenState::activeProfile() const { return resolveActiveProfile(profiles(), activeProfileId()); }

std::string BrowserScreenState::activeProfileLine() const {
    auto p = activeProfile();
    return p ? p->displayName() : "No active profile";
}

void BrowserScreenState::redraw() {
    if (auto* v = view()) v->redraw();
}

void BrowserScreenState::setStatus(std::string text) {
    status = std::move(text);
    redraw();
}

// --- Catalogue bar ---

void BrowserScreenState::selectCountry(const std::string& country) {
    const auto* sites = sitesOf(country);
    if (!sites) return;
    selectedCountry = country;
    auto first = firstOrNull(*sites);
    selectedSiteUrl = first ? std::optional<std::string>(first->url) : std::nullopt;
    redraw();
}

Task<void> BrowserScreenState::selectSite(std::string url) {
    selectedSiteUrl = std::move(url);
    redraw();
    co_await _openSelectedSite();
}

Task<void> BrowserScreenState::_openSelectedSite() {
    if (!selectedSiteUrl || selectedSiteUrl->empty()) co_return;
    addressField = *selectedSiteUrl;
    redraw();
    co_await _go();
}

Task<void> BrowserScreenState::_saveLauncherDefaults() {
    auto store = co_await platform_.keyValueStores->open();
    co_await store->setString(kKeyCountry, selectedCountry);
    if (selectedSiteUrl) co_await store->setString(kKeySite, *selectedSiteUrl);
    if (shown()) setStatus("Saved startup bookmark");
}

Task<void> BrowserScreenState::_loadLauncherDefaults() {
    std::optional<std::string> storedCountry, storedSite;
    std::string failure;
    try {
        if (!platform_.keyValueStores) throw std::runtime_error("no key-value store");
        auto store = co_await platform_.keyValueStores->open();
        storedCountry = co_await store->getString(kKeyCountry);
        storedSite = co_await store->getString(kKeySite);
    } catch (const std::exception& e) {
        // A store that cannot be read must not keep the page from showing.
        failure = e.what();
    }
    if (!failure.empty()) std::fprintf(stderr, "pelmora: startup bookmark not read: %s\n", failure.c_str());

    std::string country = selectedCountry;
    std::optional<std::string> site = selectedSiteUrl;
    if (storedCountry) {
        if (const auto* sites = sitesOf(*storedCountry)) {
            country = *storedCountry;
            site.reset();
            for (const auto& s : *sites)
                if (storedSite && s.url == *storedSite) site = s.url;
            if (!site) {
                auto first = firstOrNull(*sites);
                if (first) site = first->url;
            }
        }
    }
    if (!shown()) co_return;

    selectedCountry = country;
    selectedSiteUrl = site;
    // An address from the command line wins over the bookmark's site.
    std::optional<std::string> open = initialUrl_ ? initialUrl_ : site;
    if (open) {
        addressField = *open;
        if (auto parsed = Url::parse(trim(*open))) currentUri = *parsed;
    }
    webViewReady = true;
    if (!failure.empty()) status = "Could not read the startup bookmark: " + failure;
    redraw();
    if (webViewController && open) co_await _go();
}

// --- Browser ---

Task<void> BrowserScreenState::_go() {
    auto parsed = Url::parse(trim(addressField));
    if (!parsed) co_return;
    if (auto id = activeProfileId()) co_await cookieStore.restoreFor(*id, parsed->text());
    if (webViewController) co_await webViewController->loadUrl(parsed->text());
    currentUri = *parsed;
    redraw();
}

void BrowserScreenState::openUrl(const std::string& url) {
    addressField = url;
    redraw();
    run(_go(), "opening an address");
}

Task<void> BrowserScreenState::switchProfile(std::optional<std::string> id) {
    if (!id) co_return;
    scope_.activeProfileIdProvider().set(*id);
    co_await cookieStore.restoreFor(*id, currentUri.text());
    if (webViewController) co_await webViewController->reload();
    setStatus("Switched profile");
}

Task<void> BrowserScreenState::onWebViewCreated(std::shared_ptr<WebViewController> controller) {
    webViewController = controller;
    std::weak_ptr<BrowserScreenState> weak = weak_from_this();
    controller->addScriptMessageHandler(
        "pelmoraCredentialsSubmit",
        [weak](const std::vector<nlohmann::json>& args) {
            if (auto self = weak.lock()) self->onCredentialsMessage(args);
        },
        kPageHookWorld);
    controller->addScriptMessageHandler(
        "pelmoraTdacPhoneSubmit",
        [weak](const std::vector<nlohmann::json>& args) {
            if (auto self = weak.lock()) self->onTdacPhoneMessage(args);
        },
        kPageHookWorld);
    auto id = activeProfileId();
    if (id && !currentUri.host().empty()) co_await cookieStore.restoreFor(*id, currentUri.text());
}

Task<void> BrowserScreenState::onPageLoadFinished(std::optional<std::string> url) {
    if (!url) co_return;
    auto controller = webViewController;
    if (!controller) co_return;
    addressField = *url;
    bool back = co_await controller->canGoBack();
    bool forward = co_await controller->canGoForward();
    if (auto parsed = Url::parse(*url)) currentUri = *parsed;
    canGoBack = back;
    canGoForward = forward;
    redraw();
    if (auto id = activeProfileId()) co_await cookieStore.saveFor(*id, *url);
    co_await _injectCredentialSubmitHook(controller);
    co_await _injectTdacPhoneSubmitHook(controller, *url);
    co_await _autofillLoginIfSaved(controller, *url);
}

Task<void> BrowserScreenState::goBack() {
    if (webViewController) co_await webViewController->goBack();
}
Task<void> BrowserScreenState::goForward() {
    if (webViewController) co_await webViewController->goForward();
}
Task<void> BrowserScreenState::reload() {
    if (webViewController) co_await webViewController->reload();
}

}  // namespace pelmora
