// A platform service whose plug-in did not register: each flow that needs it fails the way it
// fails on a broken service (its own guard, or one log line), and nothing dereferences a null.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "core/site_hosts.h"
#include "features/browser/browser_screen_state.h"
#include "platform/plugin_registration.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/sealed_snapshots.h"

using namespace pelmora;

namespace {

const std::string kPage = std::string("https://") + hosts::kTdac + "/arrival-card/login";

class FakeWebViews : public WebViewFactory {
public:
    _GtkWidget* create(const std::string&, WebViewCallbacks) override { return nullptr; }
    std::shared_ptr<CookieJar> cookieJar() override { return jar; }
    std::shared_ptr<test::FakeCookieJar> jar = std::make_shared<test::FakeCookieJar>();
};

// Registers fakes for every service, as the host does; the step named `failing` throws instead.
PlatformServices registerAllBut(const std::string& failing) {
    auto step = [&](const char* name, std::function<void(PlatformServices&)> install) {
        return PluginStep{name, [failing, name, install](PlatformServices& s) {
                              if (failing == name) throw std::runtime_error("refused");
                              install(s);
                          }};
    };
    PlatformServices services;
    std::ostringstream log;
    registerPlugins(
        services,
        {
            step("file_selector", [](auto& s) { s.fileDialog = std::make_shared<test::FakeFileDialog>(); }),
            step("webview", [](auto& s) { s.webViews = std::make_shared<FakeWebViews>(); }),
            step("key_value_store", [](auto& s) { s.keyValueStores = std::make_shared<test::FakeKeyValueStore>(); }),
            step("secret_store", [](auto& s) { s.secrets = std::make_shared<test::FakeSecretStore>(); }),
            step("processes", [](auto& s) { s.processes = std::make_shared<test::FakeProcessRunner>(); }),
        },
        log);
    return services;
}

std::string unavailable(const std::string& service) { return service + " unavailable: its plug-in did not register"; }
std::string endedLine(const std::string& flow, const std::string& service) {
    return "pelmora: " + flow + " ended: " + unavailable(service) + "\n";
}

struct MissingServiceRow {
    const char* name;
    const char* failingPlugin;
    const char* flowName;  // as the screen names the flow when it runs it
    std::function<Task<void>(BrowserScreenState&)> flow;
    std::string logged;  // all of stderr
    std::string status;  // the status text afterwards
};

void PrintTo(const MissingServiceRow& r, std::ostream* os) { *os << r.name; }

class MissingService : public testing::TestWithParam<MissingServiceRow> {};

TEST_P(MissingService, FlowFailsTheLoggedWay) {
    const auto& row = GetParam();
    StateScope scope;
    scope.setVaultKey(test::testVaultKey());
    PlatformServices platform = registerAllBut(row.failingPlugin);
    test::FakeBrowserView view;
    view.dialogAnswer = true;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    // No active profile yet: nothing stored is touched while the page opens and the web view is set up.
    scope.activeProfileIdProvider().set(std::nullopt);
    state->setAddressField(kPage);
    test::runTask(state->_go());
    test::runTask(state->onWebViewCreated(std::make_shared<test::FakeWebViewController>()));
    scope.activeProfileIdProvider().set("seed-1");

    testing::internal::CaptureStderr();
    state->run(row.flow(*state), row.flowName);
    test::pumpFor(std::chrono::milliseconds(20));
    const std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(logged, row.logged);
    EXPECT_EQ(state->status(), row.status);
    state->leave();
}

INSTANTIATE_TEST_SUITE_P(
    Services, MissingService,
    testing::Values(
        MissingServiceRow{"FileDialogCreateProfile", "file_selector", "creating a profile",
                          [](BrowserScreenState& s) { return s._createProfile(); },
                          endedLine("creating a profile", "file dialog"), "Ready"},
        MissingServiceRow{"KeyValueStoreSetStartup", "key_value_store", "saving the startup bookmark",
                          [](BrowserScreenState& s) { return s._saveLauncherDefaults(); },
                          endedLine("saving the startup bookmark", "key-value store"), "Ready"},
        // Read at start: the page still shows, and the status says why the bookmark is not used.
        MissingServiceRow{"KeyValueStoreReadStartup", "key_value_store", "reading the startup bookmark",
                          [](BrowserScreenState& s) { return s._loadLauncherDefaults(); },
                          "pelmora: startup bookmark not read: " + unavailable("key-value store") + "\n",
                          "Could not read the startup bookmark: " + unavailable("key-value store")},
        MissingServiceRow{"KeyValueStoreCookieSave", "key_value_store", "page load",
                          [](BrowserScreenState& s) { return s.onPageLoadFinished(kPage); },
                          endedLine("page load", "key-value store"), "Ready"},
        MissingServiceRow{"KeyValueStoreSavedLogin", "key_value_store", "saved login",
                          [](BrowserScreenState& s) {
                              return s.savedLogins()._onCredentialSubmitted("traveller", "pw", kPage);
                          },
                          endedLine("saved login", "key-value store"), "Ready"},
        // The login flow guards the secret store itself: it says so and keeps the password nowhere else.
        MissingServiceRow{"SecretStoreSavedLogin", "secret_store", "saved login",
                          [](BrowserScreenState& s) {
                              return s.savedLogins()._onCredentialSubmitted("traveller", "pw", kPage);
                          },
                          "",
                          std::string("Could not save credentials for ") + hosts::kTdac +
                              ": no secure credential store is available"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
