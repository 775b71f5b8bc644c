/*
 * Keeps what the browser screen displays (address, chosen country and site, status, history
 * buttons) and drives the web view behind it. User actions usually set the address field and end
 * in _go(), which restores cookies and then loads; web view callbacks come back with the real URL
 * and loading state, and the view redraws from the result. Work that waits is written as
 * coroutines, and those started through run() keep the state alive until they finish. Since the
 * screen may close during a wait, several flows test shown() before going on. Page features are
 * separate objects, called in a fixed order when the web view is created and after a page has
 * loaded.
 */
#include "features/browser/browser_screen_state.h"

#include <exception>

#include "core/calendar.h"
#include "core/i18n.h"
#include "core/spawn.h"
#include "core/text.h"
#include "features/browser/country_bookmarks.h"
#include "features/profiles/passport_validity.h"

namespace pelmora {
namespace {

constexpr const char* kDefaultCountry = "Thailand";

// The default country must stay in the catalogue with at least one site, and that site's URL must
// parse: this function and the constructor dereference both results without a check.
const std::string& tm30StartUrl() { return sitesOf(kDefaultCountry)->front().url; }

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// savedLoginFill_ takes the store out of savedLogins_, so savedLogins_ has to be declared first.
BrowserScreenState::BrowserScreenState(StateScope& scope, PlatformServices& platform, BrowserView& view,
                                       std::optional<std::string> initialUrl)
    : scope_(scope),
      platform_(platform),
      view_(&view),
      initialUrl_(std::move(initialUrl)),
      addressField_(tm30StartUrl()),
      selectedCountry_(kDefaultCountry),
      currentUri_(*Url::parse(tm30StartUrl())),
      status_(_("Ready")),
      launcherDefaults_(platform),
      cookieSnapshots_(*this, platform.keyValueStores, platform.webViews ? platform.webViews->cookieJar() : nullptr,
                       scope.vaultKey()),
      savedLogins_(*this, platform.keyValueStores, platform.secrets),
      tdacPhoneCapture_(*this),
      savedLoginFill_(*this, savedLogins_.store()),
      profileCreation_(*this, platform),
      profileEditing_(*this),
      autofillCommand_(*this),
      downloads_(*this, platform),
      groupFill_(*this),
      findInPage_(*this),
      pageZoom_(*this, platform.keyValueStores),
      pageFeatures_{&cookieSnapshots_, &savedLogins_, &tdacPhoneCapture_, &savedLoginFill_, &groupFill_, &findInPage_,
                    &pageZoom_} {
    autofillCommand_.onFilled = [this](const std::string& id, const std::string& page, bool complete) {
        groupFill_.markFilled(id, page, complete);
    };
    // Asked without a page, so the owner follows whatever page is current at the time of the call;
    // the phone capture below passes its own page instead.
    downloads_.setOwner([this] { return groupFill_.receiptOwner(currentUri_); });
    tdacPhoneCapture_.setOwner([this](const Url& page) { return groupFill_.receiptOwner(page); });
}

// Finds the traveller among the group's entries and keeps its own pointer, so the fill does not
// depend on the entry list while it waits. An id that is not in the group does nothing.
Task<void> BrowserScreenState::_fillAs(std::string profileId) {
    ProfilePtr traveller;
    for (const auto& entry : groupFill_.entries())
        if (entry.traveller->id == profileId) traveller = entry.traveller;
    if (traveller) co_await autofillCommand_._autoFill(std::move(traveller));
}

// Must be called once a shared_ptr owns the state, not from the constructor, because run() uses
// shared_from_this().
void BrowserScreenState::start() {
    // A vault that could not be opened, or profiles kept in memory only, are said first.
    if (auto notice = scope_.profileRepositoryProvider()->notice()) status_ = *notice;
    // Gives the site picker a selection to fall back on when no bookmark was saved; a loaded
    // bookmark replaces it.
    if (auto first = firstOrNull(*sitesOf(selectedCountry_))) selectedSiteUrl_ = first->url;
    run(_loadLauncherDefaults(), "reading the startup bookmark");
}

// A running flow can keep this object alive after the screen is gone, so the raw view pointer is
// cleared here and later redraws find no view to call.
void BrowserScreenState::leave() {
    lifetime_.end();
    view_ = nullptr;
}

// The lambda takes the state and the flow as parameters instead of capturing them: parameters are
// moved into the coroutine frame, while captures would die with the temporary lambda at the first
// suspension.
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

// An empty string means there is nothing to warn about, either because no profile is active or
// because its passport passes the check against today's local date.
std::string BrowserScreenState::activeProfileWarning() const {
    auto p = activeProfile();
    auto warning = p ? passportValidityWarning(*p, localToday()) : std::nullopt;
    return warning ? warning->line() : std::string();
}

std::string BrowserScreenState::activeProfileLine() const {
    auto p = activeProfile();
    return p ? p->displayName() : _("No active profile");
}

void BrowserScreenState::redraw() {
    if (auto* v = view()) v->redraw();
}

void BrowserScreenState::setStatus(std::string text) {
    status_ = std::move(text);
    redraw();
}

// --- Catalogue bar ---

void BrowserScreenState::selectCountry(const std::string& country) {
    const auto* sites = sitesOf(country);
    // An unknown country leaves the selection as it was, while a known one without sites clears
    // the selected site. Nothing is loaded here; that waits for selectSite().
    if (!sites) return;
    selectedCountry_ = country;
    auto first = firstOrNull(*sites);
    selectedSiteUrl_ = first ? std::optional<std::string>(first->url) : std::nullopt;
    redraw();
}

// The URL is taken by value because a coroutine would keep only a reference to the caller's
// string, which may be gone after a suspension.
Task<void> BrowserScreenState::selectSite(std::string url) {
    selectedSiteUrl_ = std::move(url);
    redraw();
    co_await _openSelectedSite();
}

Task<void> BrowserScreenState::_openSelectedSite() {
    if (!selectedSiteUrl_ || selectedSiteUrl_->empty()) co_return;
    addressField_ = *selectedSiteUrl_;
    redraw();
    co_await _go();
}

Task<void> BrowserScreenState::_saveLauncherDefaults() {
    co_await launcherDefaults_.save(selectedCountry_, selectedSiteUrl_);
    if (shown()) setStatus(_("Saved startup bookmark"));
}

Task<void> BrowserScreenState::_loadLauncherDefaults() {
    auto loaded = co_await launcherDefaults_.load();
    if (!shown()) co_return;

    if (loaded.bookmark) {
        selectedCountry_ = loaded.bookmark->country;
        selectedSiteUrl_ = loaded.bookmark->site;
    }
    // An address from the command line wins over the bookmark's site.
    std::optional<std::string> open = initialUrl_ ? initialUrl_ : selectedSiteUrl_;
    if (open) {
        addressField_ = *open;
        // Text that does not parse still shows in the address field, but currentUri_ then keeps
        // its previous value.
        if (auto parsed = Url::parse(trim(*open))) currentUri_ = *parsed;
    }
    // Only a web view that is already there needs the address: one that this redraw creates
    // opens it as its first request.
    const bool hadWebView = webViewController_ != nullptr;
    webViewReady_ = true;
    if (!loaded.failure.empty())
        status_ = formatText(_("Could not read the startup bookmark: %s"), loaded.failure.c_str());
    // Checked after the bookmark failure, so when both happened the status reports the damaged
    // store.
    if (auto moved = platform_.keyValueStores ? platform_.keyValueStores->damagedFileMovedTo() : std::nullopt)
        status_ = formatText(_("The store was damaged: moved it to %s and started a new one"), moved->c_str());
    redraw();
    if (hadWebView && open) co_await _go();
}

// --- Browser ---

Task<void> BrowserScreenState::_go() {
    // Works from addressField_, so callers set it first. The parsed copy is used from here on, and
    // typing during the waits cannot change which page is loaded. An address that does not parse
    // ends the flow with no message.
    auto parsed = Url::parse(trim(addressField_));
    if (!parsed) co_return;
    // A store that cannot give the cookies must not keep the page from loading.
    auto failure = co_await cookieSnapshots_.restoreActiveFor(parsed->text());
    // Comes after the cookie restore so that the first request already carries the active
    // profile's cookies.
    if (webViewController_) co_await webViewController_->loadUrl(parsed->text());
    currentUri_ = *parsed;
    if (failure.empty()) redraw();
    else setStatus(failure);
}

void BrowserScreenState::openUrl(const std::string& url) {
    addressField_ = url;
    redraw();
    run(_go(), "opening an address");
}

Task<void> BrowserScreenState::switchProfile(std::optional<std::string> id) {
    // Choosing the profile that is already active changes nothing.
    if (!id || id == activeProfileId()) co_return;
    scope_.activeProfileIdProvider().set(*id);
    // The previous profile's cookies were saved by its last page load; none of them may stay
    // for the new traveller, on any site.
    std::vector<std::string> unrestored;
    std::string failure;
    try {
        // Returns the hosts whose cookies could not be put back, which is a partial success; only
        // an exception counts as failure and skips the reload.
        unrestored = co_await cookieSnapshots_.store().replaceAllWith(*id);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        // Reloading now could show the new traveller the previous one's sign-ins.
        setStatus(formatText(_("Switched profile, but its cookies could not be set: %s"), failure.c_str()));
        co_return;
    }
    if (webViewController_) co_await webViewController_->reload();
    std::string hosts;
    // The separator goes before each host but the first: hosts a and b become "a, b", and an empty
    // list leaves the string empty for the test below.
    for (const auto& h : unrestored) hosts += (hosts.empty() ? "" : ", ") + h;
    setStatus(hosts.empty() ? std::string(_("Switched profile"))
                            : formatText(_("Switched profile; could not restore its cookies for %s"), hosts.c_str()));
}

Task<void> BrowserScreenState::onWebViewCreated(std::shared_ptr<WebViewController> controller) {
    webViewController_ = controller;
    // A strong pointer in the handler would form a cycle, because the state holds the controller
    // and the controller is given the handler.
    std::weak_ptr<BrowserScreenState> weak = weak_from_this();
    for (PageFeature* feature : pageFeatures_) {
        const char* handler = feature->messageHandler();
        if (!handler) continue;
        // The feature belongs to the state: it is there for as long as the state can be locked.
        controller->addScriptMessageHandler(
            handler,
            [weak, feature](const std::vector<nlohmann::json>& args) {
                if (auto self = weak.lock()) feature->onMessage(args);
            },
            kPageHookWorld);
    }
    // Runs as a second loop so that the message handlers of all features are registered before any
    // feature starts its own setup.
    for (PageFeature* feature : pageFeatures_) co_await feature->onWebViewCreated(controller);
}

Task<void> BrowserScreenState::onPageLoadFinished(std::optional<std::string> url) {
    if (!url) co_return;
    // The local copy keeps this controller alive and the same through the waits below, even if the
    // member is replaced.
    auto controller = webViewController_;
    if (!controller) co_return;
    addressField_ = *url;
    bool back = co_await controller->canGoBack();
    bool forward = co_await controller->canGoForward();
    if (auto parsed = Url::parse(*url)) currentUri_ = *parsed;
    canGoBack_ = back;
    canGoForward_ = forward;
    redraw();
    for (PageFeature* feature : pageFeatures_) {
        // A screen that went during the previous step may have taken its profiles with it.
        if (!shown()) co_return;
        // Features run one after another in the order of pageFeatures_, so cookie snapshots finish
        // before the login features start.
        co_await feature->onPageLoaded(controller, *url);
    }
}

void BrowserScreenState::onLoadStateChanged(PageLoadState page) {
    const std::optional<Url> parsed = page.url ? Url::parse(*page.url) : std::nullopt;
    const bool moved = parsed && parsed->text() != currentUri_.text();
    if (moved) {
        currentUri_ = *parsed;
        addressField_ = *page.url;
    }
    // Both flags compare the new report with the old loading_, so they must be computed before it
    // is overwritten.
    const bool started = page.loading && !loading_;
    const bool ended = !page.loading && loading_;
    loading_ = page.loading;
    loadProgress_ = page.progress;
    if (loading_) {
        // A status another flow wrote during the load stands.
        if (!loadingStatus_ || status_ == *loadingStatus_) {
            // Saved only at the start of a load. With "Ready" showing, a load of host a that moves
            // on to host b shows "Loading a...", then "Loading b...", and ends at "Ready" again,
            // not at the first loading text.
            if (!loadingStatus_) statusBeforeLoading_ = status_;
            loadingStatus_ = formatText(_("Loading %s..."), currentUri_.host().c_str());
            status_ = *loadingStatus_;
        }
    } else if (loadingStatus_) {
        if (status_ == *loadingStatus_) status_ = statusBeforeLoading_;
        loadingStatus_.reset();
    }
    redraw();
    // Progress reports arrive without any of these changes and skip the history query. A move
    // alone is enough, since the address can change without a load.
    if ((moved || started || ended) && webViewController_) run(readHistory(), "reading the history");
}

Task<void> BrowserScreenState::readHistory() {
    auto controller = webViewController_;
    const bool back = co_await controller->canGoBack();
    const bool forward = co_await controller->canGoForward();
    if (!shown()) co_return;
    canGoBack_ = back;
    canGoForward_ = forward;
    redraw();
}

Task<void> BrowserScreenState::goBack() {
    if (webViewController_) co_await webViewController_->goBack();
}
Task<void> BrowserScreenState::goForward() {
    if (webViewController_) co_await webViewController_->goForward();
}
Task<void> BrowserScreenState::reload() {
    if (webViewController_) co_await webViewController_->reload();
}
Task<void> BrowserScreenState::reloadBypassingCache() {
    if (webViewController_) co_await webViewController_->reloadBypassingCache();
}
void BrowserScreenState::stopLoading() {
    // Does nothing unless a load is under way.
    if (webViewController_ && loading_) webViewController_->stopLoading();
}

Task<void> BrowserScreenState::openOfficialSite() {
    auto warning = siteWarning();
    if (!warning) co_return;
    addressField_ = warning->officialUrl;
    redraw();
    co_await _go();
}

// The last branch puts the reason straight after "web process", so it has to read as a verb
// phrase: "stopped" gives "The page's web process stopped."
void BrowserScreenState::onWebProcessTerminated(const std::string& reason) {
    // The view now shows nothing; the old page state (and any fill in progress) is gone.
    if (!shown()) return;
    // Whole sentences for the reasons the web view gives, so that each reads well translated.
    if (reason == "crashed") setStatus(_("The page's web process crashed. Press Reload to load it again."));
    else if (reason == "exceeded the memory limit")
        setStatus(_("The page's web process exceeded the memory limit. Press Reload to load it again."));
    else if (reason == "was ended") setStatus(_("The page's web process was ended. Press Reload to load it again."));
    else setStatus(formatText(_("The page's web process %s. Press Reload to load it again."), reason.c_str()));
}

}  // namespace pelmora
