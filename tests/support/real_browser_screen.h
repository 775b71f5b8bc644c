#pragma once
// The real browser screen in a window, with a real web view whose pages come from a local
// proxy (any host, plain HTTP), and widget look-ups for tests that act as the user.
#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "features/browser/browser_screen.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/webkit_web_view.h"
#include "support/fakes.h"
#include "support/local_http_server.h"
#include "support/run_loop.h"
#include "support/sealed_snapshots.h"

namespace pelmora::test {

// Every widget under `root` (itself included) that is a T and passes `keep`.
template <typename T>
std::vector<T*> findWidgets(Gtk::Widget& root, const std::function<bool(T&)>& keep = [](T&) { return true; }) {
    std::vector<T*> found;
    std::vector<Gtk::Widget*> todo{&root};
    while (!todo.empty()) {
        auto* w = todo.back();
        todo.pop_back();
        if (auto* t = dynamic_cast<T*>(w); t && keep(*t)) found.push_back(t);
        for (auto* c = w->get_first_child(); c; c = c->get_next_sibling()) todo.push_back(c);
    }
    return found;
}

// Whether the widget and every one of its ancestors is visible.
inline bool shownOnScreen(const Gtk::Widget& w) {
    for (const Gtk::Widget* p = &w; p; p = p->get_parent())
        if (!p->get_visible()) return false;
    return true;
}

struct RealScreen {
    LocalHttpServer server;
    std::shared_ptr<WebKitWebViewFactory> webViews = std::make_shared<WebKitWebViewFactory>(true);
    AppContext ctx;
    Gtk::ApplicationWindow window;  // the window's actions are "win." actions, as in the app
    BrowserScreen* screen = nullptr;

    explicit RealScreen(std::string firstUrl) {
        webViews->useProxy(server.url(""));
        ctx.platform.webViews = webViews;
        ctx.platform.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>();
        ctx.platform.secrets = std::make_shared<FakeSecretStore>();
        ctx.platform.processes = std::make_shared<FakeProcessRunner>();
        ctx.platform.fileDialog = std::make_shared<FakeFileDialog>();
        ctx.initialUrl = std::move(firstUrl);
        ctx.state.setVaultKey(testVaultKey());  // as with a vault on disk
    }
    // The screen goes first, and its flows that were waiting on the page end while the
    // context they read is still there.
    ~RealScreen() {
        window.unset_child();
        pumpFor(std::chrono::milliseconds(300));
    }
    void show() {
        screen = Gtk::make_managed<BrowserScreen>(ctx, [](const std::string&) {});
        window.set_default_size(1280, 800);
        window.set_child(*screen);
        window.present();
    }
    // Until the page at `url` has finished loading.
    bool waitForPage(const std::string& url) {
        using namespace std::chrono_literals;
        const auto& state = screen->state();
        return pumpUntil(
            [&] { return state.currentUri().text() == url && state.addressField() == url && !state.loading(); }, 20s);
    }
    // The one button on the screen whose label (or accessible label) is `label`.
    Gtk::Button* button(const std::string& label) {
        auto found = findWidgets<Gtk::Button>(*screen, [&](Gtk::Button& b) { return b.get_label().raw() == label; });
        return found.size() == 1 ? found[0] : nullptr;
    }
};

}  // namespace pelmora::test
