// The browsing session against real WebKit and local servers: profile switches and WebKit's own
// storage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "features/browser/cookie_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/webkit_web_view.h"
#include "support/browser_state_harness.h"
#include "support/local_http_server.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

bool open(test::WebFixture& web, const std::string& url) {
    int before = web.loads;
    test::runTask(web.controller->loadUrl(url));
    return test::pumpUntil([&] { return web.loads > before; }, 20s);
}

std::map<std::string, std::string> cookiesOf(test::WebFixture& web, const std::string& url) {
    std::map<std::string, std::string> out;
    for (auto& c : test::runTask(web.jar->getCookies(url))) out[c.name] = c.value;
    return out;
}

std::optional<std::string> stored(KeyValueStoreFactory& kv, const std::string& key) {
    auto store = test::runTask(kv.open());
    return test::runTask(store->getString(key));
}

// The screen's flows on a real web view and a real store, as the app runs them.
struct Session {
    std::shared_ptr<SqliteKeyValueStoreFactory> kv;
    test::WebFixture web;
    std::unique_ptr<test::BrowserStateHarness> screen;

    explicit Session(const std::string& firstPage) {
        test::useFreshDataDir();
        kv = std::make_shared<SqliteKeyValueStoreFactory>();
        screen = std::make_unique<test::BrowserStateHarness>(firstPage, kv);
        screen->state->cookieSnapshots().store() = ProfileCookieStore(kv, web.jar);
        test::runTask(screen->state->onWebViewCreated(web.controller));
    }
    // Opens a page and runs the screen's page-load sequence for it.
    void visit(const std::string& url) {
        ASSERT_TRUE(open(web, url));
        test::runTask(screen->state->onPageLoadFinished(url));
    }
};

}  // namespace

// Alice signs in on two sites; Bob, whose own sign-in on one of them was saved earlier, takes over.
TEST(ProfileSwitchWeb, LeavesNoneOfThePreviousTravellersCookiesInTheJarOrTheNewSnapshot) {
    test::LocalHttpServer portal, tdac;
    portal.serve("/login", {"<p>signed in</p>", "text/html", "sid=alice-token; Path=/; Max-Age=3600; HttpOnly"});
    portal.serve("/prefs", {"<p>prefs</p>", "text/html", "lang=alice-th; Path=/"});
    portal.serve("/home", {"<p>home</p>"});
    tdac.serve("/", {"<p>arrival card</p>", "text/html", "tok=alice-tdac; Path=/; HttpOnly"});
    const std::string home = portal.url("/home");
    const std::string otherSite = tdac.otherHostUrl("/");

    Session s(home);
    s.visit(portal.url("/login"));
    s.visit(portal.url("/prefs"));
    s.visit(otherSite);
    s.visit(home);
    ASSERT_EQ(cookiesOf(s.web, otherSite), (std::map<std::string, std::string>{{"tok", "alice-tdac"}}));
    // Bob's own sign-in on the portal, from an earlier session.
    {
        auto store = test::runTask(s.kv->open());
        test::runTask(store->setString(
            "cookies::bob::127.0.0.1",
            R"([{"name":"sid","value":"bob-token","domain":"127.0.0.1","path":"/","expiresDate":null,"isSecure":false,"isHttpOnly":true}])"));
    }

    const int loads = s.web.loads;
    test::runTask(s.screen->state->switchProfile("bob"));
    ASSERT_TRUE(test::pumpUntil([&] { return s.web.loads > loads; }, 20s));  // the reload
    test::runTask(s.screen->state->onPageLoadFinished(home));

    EXPECT_EQ(s.screen->state->status(), "Switched profile");
    EXPECT_EQ(cookiesOf(s.web, home), (std::map<std::string, std::string>{{"sid", "bob-token"}}));
    EXPECT_TRUE(cookiesOf(s.web, otherSite).empty());
    auto snapshot = json::parse(stored(*s.kv, "cookies::bob::127.0.0.1").value_or("null"));
    ASSERT_TRUE(snapshot.is_array());
    ASSERT_EQ(snapshot.size(), 1u) << snapshot.dump();
    EXPECT_EQ(snapshot[0]["value"], "bob-token");
    // Alice's snapshots are as her last page loads left them.
    EXPECT_NE(stored(*s.kv, "cookies::seed-1::127.0.0.1").value_or("").find("alice-token"), std::string::npos);
    EXPECT_NE(stored(*s.kv, "cookies::seed-1::localhost").value_or("").find("alice-tdac"), std::string::npos);
}

namespace {

// Every regular file under `dir`, recursively.
std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path().string());
    return out;
}

}  // namespace

// The app's own web session: WebKit's storage under the app's folders, no cookie file of its own.
// (WebKit's HTTP cache, in the cache folder, keeps the responses' headers.)
TEST(WebKitDataWeb, StorageLivesInTheAppsPrivateFoldersAndNoCookieIsWrittenInClear) {
    const std::string data = test::useFreshDataDir();
    const std::string cache = data + "-cache";
    setenv("PELMORA_CACHE_DIR", cache.c_str(), 1);
    const std::string token = "s3ss10n-" + std::to_string(g_random_int());
    test::LocalHttpServer server;
    server.serve("/login", {"<script>localStorage.setItem('seen', 'yes')</script>", "text/html",
                            "sid=" + token + "; Path=/; Max-Age=86400; HttpOnly"});
    {
        WebKitWebViewFactory factory;  // as the app makes it
        int loads = 0;
        auto controller = factory.createController({.onCreated = {}, .onLoadFinished = [&](auto) { ++loads; }});
        test::runTask(controller->loadUrl(server.url("/login")));
        ASSERT_TRUE(test::pumpUntil([&] { return loads > 0; }, 20s));
        auto held = test::runTask(factory.cookieJar()->getCookies(server.url("/login")));
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].value, token);
        test::pumpFor(1500ms);  // time for WebKit to write what it keeps
    }
    test::pumpFor(500ms);

    for (const std::string& dir : {data + "/webkit", cache + "/webkit"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    EXPECT_FALSE(filesUnder(data + "/webkit").empty()) << "local storage was not kept under the app's folder";
    for (const auto& file : filesUnder(data))
        EXPECT_EQ(test::readFile(file).find(token), std::string::npos) << file;
    unsetenv("PELMORA_CACHE_DIR");
}
