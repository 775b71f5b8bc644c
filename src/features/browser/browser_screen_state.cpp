#include "features/browser/browser_screen_state.h"

#include "core/spawn.h"

namespace pelmora {

BrowserScreenState::BrowserScreenState(StateScope& scope, PlatformServices& platform, BrowserView& view,
                                       std::optional<std::string> initialUrl)
    : cookieStore(platform.keyValueStores, platform.webViews ? platform.webViews->cookieJar() : nullptr),
      credentialStore(platform.keyValueStores, platform.secrets),
      ocrService(platform.processes),
      currentUri(*Url::parse("about:blank")),
      scope_(scope),
      platform_(platform),
      view_(&view),
      initialUrl_(std::move(initialUrl)) {}

void BrowserScreenState::start() {}
void BrowserScreenState::leave() {
    lifetime_.end();
    view_ = nullptr;
}
void BrowserScreenState::run(Task<void> flow, const char* name) {
    spawn([](std::shared_ptr<BrowserScreenState>, Task<void> f) -> Task<void> { co_await std::move(f); }(
              shared_from_this(), std::move(flow)),
          name);
}
ProfileList BrowserScreenState::profiles() const { return scope_.profilesProvider().get(); }
std::optional<std::string> BrowserScreenState::activeProfileId() const { return scope_.activeProfileIdProvider().get(); }
ProfilePtr BrowserScreenState::activeProfile() const { return resolveActiveProfile(profiles(), activeProfileId()); }
void BrowserScreenState::setStatus(std::string text) {
    status = std::move(text);
    if (auto* v = view()) v->redraw();
}
void BrowserScreenState::selectCountry(const std::string&) {}
Task<void> BrowserScreenState::selectSite(std::string) { co_return; }
Task<void> BrowserScreenState::_openSelectedSite() { co_return; }
Task<void> BrowserScreenState::_saveLauncherDefaults() { co_return; }
Task<void> BrowserScreenState::_loadLauncherDefaults() { co_return; }
Task<void> BrowserScreenState::_go() { co_return; }
Task<void> BrowserScreenState::switchProfile(std::optional<std::string>) { co_return; }
Task<void> BrowserScreenState::onWebViewCreated(std::shared_ptr<WebViewController>) { co_return; }
Task<void> BrowserScreenState::onPageLoadFinished(std::optional<std::string>) { co_return; }
Task<void> BrowserScreenState::goBack() { co_return; }
Task<void> BrowserScreenState::goForward() { co_return; }
Task<void> BrowserScreenState::reload() { co_return; }

}  // namespace pelmora
