#pragma once
// A BrowserScreenState on in-memory stores and a recording view, for the screen's flows.
#include <memory>
#include <string>

#include "features/browser/browser_screen_state.h"
#include "support/fakes.h"
#include "support/fake_browser_view.h"
#include "support/run_loop.h"

namespace pelmora::test {

// Opens `address` as the screen does before its web view exists: it becomes the current page
// and nothing is loaded (without a cookie jar no cookies are restored either).
inline void openBeforeWebView(BrowserScreenState& state, const std::string& address) {
    state.setAddressField(address);
    runTask(state._go());
}

struct BrowserStateHarness {
    explicit BrowserStateHarness(const std::string& currentPage,
                                 std::shared_ptr<KeyValueStoreFactory> kvFactory = nullptr,
                                 std::shared_ptr<SecretStore> secretStore = nullptr) {
        platform.keyValueStores = kvFactory ? kvFactory : kv;
        platform.secrets = secretStore ? secretStore : secrets;
        state = std::make_shared<BrowserScreenState>(scope, platform, view);
        openBeforeWebView(*state, currentPage);
    }
    ~BrowserStateHarness() { state->leave(); }

    void setActiveProfile(std::optional<std::string> id) { scope.activeProfileIdProvider().set(std::move(id)); }
    std::vector<std::string> phonesOf(const std::string& id) {
        for (const auto& p : *scope.profilesProvider().get())
            if (p->id == id) return p->phones();
        return {};
    }

    StateScope scope;
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    PlatformServices platform;
    FakeBrowserView view;
    std::shared_ptr<BrowserScreenState> state;
};

}  // namespace pelmora::test
