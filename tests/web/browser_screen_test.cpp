#include <gtest/gtest.h>

#include "app/app_context.h"
#include "features/browser/browser_screen.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/webkit_web_view.h"
#include "support/fakes.h"
#include "support/local_http_server.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// The real screen and web view; pages for the official hosts come from a local proxy.
struct RealScreen {
    test::LocalHttpServer server;
    std::shared_ptr<WebKitWebViewFactory> webViews = std::make_shared<WebKitWebViewFactory>(true);
    AppContext ctx;
    Gtk::Window window;
    BrowserScreen* screen = nullptr;

    explicit RealScreen(std::string firstUrl) {
        webViews->useProxy(server.url(""));
        ctx.platform.webViews = webViews;
        ctx.platform.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>();
        ctx.platform.secrets = std::make_shared<test::FakeSecretStore>();
        ctx.platform.processes = std::make_shared<test::FakeProcessRunner>();
        ctx.platform.fileDialog = std::make_shared<test::FakeFileDialog>();
        ctx.initialUrl = std::move(firstUrl);
    }
    void show() {
        screen = Gtk::make_managed<BrowserScreen>(ctx, [](const std::string&) {});
        window.set_default_size(1280, 800);
        window.set_child(*screen);
        window.present();
    }
    bool waitForPage(const std::string& url) {
        return test::pumpUntil([&] { return screen->state().currentUri().text() == url && screen->state().addressField() == url; },
                               20s);
    }
};

}  // namespace

TEST(BrowserScreenWeb, AddressBarAndHistoryFollowEachLoad) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    const std::string tdac = "http://tdac.immigration.go.th/arrival-card";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title><h1>Residence notification</h1>"});
    s.server.serve("/arrival-card", {"<title>TDAC</title><h1>Arrival card</h1>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    auto& state = s.screen->state();
    ASSERT_TRUE(test::pumpUntil([&] { return state.webViewController() != nullptr; }, 20s));
    auto title = [&] { return test::runTask(state.webViewController()->evaluateJavascript("document.title", "")); };
    ASSERT_TRUE(test::pumpUntil([&] { return title() == nlohmann::json("TM30"); }, 20s));
    EXPECT_TRUE(state.webViewReady());
    EXPECT_FALSE(state.canGoBack());
    EXPECT_FALSE(state.canGoForward());

    state.setAddressField("  " + tdac + " ");
    test::runTask(state._go());
    ASSERT_TRUE(s.waitForPage(tdac));
    ASSERT_TRUE(test::pumpUntil([&] { return state.canGoBack(); }, 20s));
    EXPECT_EQ(title(), nlohmann::json("TDAC"));
    EXPECT_EQ(state.addressField(), tdac);
    EXPECT_FALSE(state.canGoForward());

    test::runTask(state.goBack());
    ASSERT_TRUE(test::pumpUntil([&] { return state.canGoForward() && !state.canGoBack(); }, 20s));
    EXPECT_EQ(state.addressField(), tm30);
    EXPECT_EQ(state.currentUri().text(), tm30);
    EXPECT_EQ(title(), nlohmann::json("TM30"));
}

// A thousand profiles in the picker: every one is listed, and picking the last switches to it.
TEST(BrowserScreenWeb, AThousandProfilesInThePicker) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    for (int i = 0; i < 1000; ++i) {
        PassportProfile p = seedProfile();
        p.passportNo = "T" + std::to_string(i);
        s.ctx.state.profilesProvider().add(p);
    }
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    std::vector<Gtk::DropDown*> pickers;
    std::vector<Gtk::Widget*> todo{s.screen};
    while (!todo.empty()) {
        auto* w = todo.back();
        todo.pop_back();
        if (auto* d = dynamic_cast<Gtk::DropDown*>(w); d && d->get_model() && d->get_model()->get_n_items() == 1001)
            pickers.push_back(d);
        for (auto* c = w->get_first_child(); c; c = c->get_next_sibling()) todo.push_back(c);
    }
    ASSERT_EQ(pickers.size(), 1u);
    const auto lastId = s.ctx.state.profilesProvider().get()->back()->id;
    pickers[0]->set_selected(1000);
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().status() == "Switched profile"; }, 20s));
    EXPECT_EQ(s.ctx.state.activeProfileIdProvider().get(), lastId);
    EXPECT_EQ(s.screen->state().activeProfile()->passportNo, "T999");
}
