// The browsing session against real WebKit and local servers: profile switches and WebKit's own
// storage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "features/browser/cookie_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "platform/linux/webkit_web_view.h"
#include "support/browser_state_harness.h"
#include "support/local_http_server.h"
#include "support/sealed_snapshots.h"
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

// The profile's snapshot for a host, opened.
std::string stored(KeyValueStoreFactory& kv, const std::string& key) {
    auto store = test::runTask(kv.open());
    return test::openedSnapshot(test::runTask(store->getString(key)), key);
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
        screen->state->cookieSnapshots().store() = ProfileCookieStore(kv, web.jar, test::testVaultKey());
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
    // Bob, with his own sign-in on the portal from an earlier session.
    s.screen->scope.profilesProvider().add(PassportProfile{});
    const std::string bob = s.screen->scope.profilesProvider().get()->back()->id;
    {
        auto store = test::runTask(s.kv->open());
        test::runTask(store->setString(
            "cookies::" + bob + "::127.0.0.1",
            R"([{"name":"sid","value":"bob-token","domain":"127.0.0.1","path":"/","expiresDate":null,"isSecure":false,"isHttpOnly":true}])"));
    }

    const int loads = s.web.loads;
    test::runTask(s.screen->state->switchProfile(bob));
    ASSERT_TRUE(test::pumpUntil([&] { return s.web.loads > loads; }, 20s));  // the reload
    test::runTask(s.screen->state->onPageLoadFinished(home));

    EXPECT_EQ(s.screen->state->status(), "Switched profile");
    EXPECT_EQ(cookiesOf(s.web, home), (std::map<std::string, std::string>{{"sid", "bob-token"}}));
    EXPECT_TRUE(cookiesOf(s.web, otherSite).empty());
    auto snapshot = json::parse(stored(*s.kv, "cookies::" + bob + "::127.0.0.1"), nullptr, false);
    ASSERT_TRUE(snapshot.is_array());
    ASSERT_EQ(snapshot.size(), 1u) << snapshot.dump();
    EXPECT_EQ(snapshot[0]["value"], "bob-token");
    // Alice's snapshots are as her last page loads left them.
    EXPECT_NE(stored(*s.kv, "cookies::seed-1::127.0.0.1").find("alice-token"), std::string::npos);
    EXPECT_NE(stored(*s.kv, "cookies::seed-1::localhost").find("alice-tdac"), std::string::npos);
}

std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    return out;
}

// A server's cookie of bytes that are not UTF-8: what WebKit's jar keeps of it goes through the
// profile's snapshot and comes back byte for byte, and the site gets the same Cookie header.
TEST(CookieBytesWeb, WhatTheJarKeepsOfANonUtf8CookieComesBackExactly) {
    test::LocalHttpServer server;
    server.serve("/set", {.body = "<p>set</p>", .setCookie = std::string("lang=caf\xe9-\xff\x80z; Path=/")});
    server.serve("/echo", {.body = "<p>echo</p>"});
    Session s(server.url("/echo"));
    s.visit(server.url("/set"));
    s.visit(server.url("/echo"));
    const auto kept = test::runTask(s.web.jar->getCookies(server.url("/echo")));
    ASSERT_EQ(kept.size(), 1u);
    const std::string sentBefore = server.cookiesSent["/echo"];
    std::cout << "WebKit's jar keeps lang as: " << hex(kept[0].value) << "; the site gets: " << hex(sentBefore)
              << std::endl;

    test::runTask(s.web.jar->removeAllCookies());
    ASSERT_TRUE(test::runTask(s.web.jar->getCookies(server.url("/echo"))).empty());
    test::runTask(s.screen->state->cookieSnapshots().restoreActiveFor(server.url("/echo")));
    const auto back = test::runTask(s.web.jar->getCookies(server.url("/echo")));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(hex(back[0].name), hex(kept[0].name));
    EXPECT_EQ(hex(back[0].value), hex(kept[0].value));
    ASSERT_TRUE(open(s.web, server.url("/echo")));
    EXPECT_EQ(hex(server.cookiesSent["/echo"]), hex(sentBefore));
}

// A snapshot holding bytes that WebKit's jar refuses (it never holds such a cookie itself): the
// restore says so, without quoting the value, instead of reporting the cookie set.
TEST(CookieBytesWeb, ASnapshotsBytesTheJarRefusesFailTheRestoreVisibly) {
    test::LocalHttpServer server;
    server.serve("/echo", {.body = "<p>echo</p>"});
    Session s(server.url("/echo"));
    auto store = test::runTask(s.kv->open());
    // "caf\xe9-\xff\x80z", as the snapshot keeps bytes that are not UTF-8.
    test::runTask(store->setString(ProfileCookieStore::keyFor("seed-1", "127.0.0.1"),
                                   R"([{"name":"lang","value":"caf\ufffd-\ufffd\ufffdz","path":"/","valueBase64":"Y2Fm6S3/gHo="}])"));
    const std::string failure =
        test::runTask(s.screen->state->cookieSnapshots().restoreActiveFor(server.url("/echo")));
    EXPECT_EQ(failure, "Could not restore the profile's cookies for 127.0.0.1: the cookie jar refuses cookie lang");
    EXPECT_TRUE(test::runTask(s.web.jar->getCookies(server.url("/echo"))).empty());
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

// A sign-in as the app runs it: WebKit's storage under the app's folders, the profile's snapshot
// sealed, and the sign-in's tokens readable in no file under the app's data, config or cache.
TEST(WebKitDataWeb, StorageLivesInTheAppsPrivateFoldersAndNoSessionTokenIsReadableInAnyFile) {
    const std::string data = test::useFreshDataDir();
    const std::string cache = data + "-cache", config = data + "-config";
    setenv("PELMORA_CACHE_DIR", cache.c_str(), 1);
    const char* configBefore = getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = configBefore ? configBefore : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string session = "s3ss10n-" + std::to_string(g_random_int());
    const std::string lasting = "r3memb3r-" + std::to_string(g_random_int());
    test::LocalHttpServer server;
    // Responses a cache may keep, as a site's own pages often are.
    server.serve("/login", {.body = "<script>localStorage.setItem('seen', 'yes')</script>",
                            .setCookie = "sid=" + session + "; Path=/; HttpOnly", .cacheControl = "max-age=600"});
    server.serve("/account", {.body = "<p>signed in</p>", .setCookie = "remember=" + lasting + "; Path=/; Max-Age=86400",
                              .cacheControl = "private, max-age=600"});
    {
        WebKitWebViewFactory factory;  // as the app makes it
        auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
        test::BrowserStateHarness screen(server.url("/login"), kv);
        screen.state->cookieSnapshots().store() = ProfileCookieStore(kv, factory.cookieJar(), test::testVaultKey());
        int loads = 0;
        auto controller = factory.createController({.onCreated = {}, .onLoadFinished = [&](auto) { ++loads; }});
        test::runTask(screen.state->onWebViewCreated(controller));
        for (const std::string& page : {server.url("/login"), server.url("/account")}) {
            const int before = loads;
            test::runTask(controller->loadUrl(page));
            ASSERT_TRUE(test::pumpUntil([&] { return loads > before; }, 20s));
            test::runTask(screen.state->onPageLoadFinished(page));
        }
        // The tokens are kept, sealed, for the next start.
        const std::string snapshot = stored(*kv, "cookies::seed-1::127.0.0.1");
        EXPECT_NE(snapshot.find(session), std::string::npos) << snapshot;
        EXPECT_NE(snapshot.find(lasting), std::string::npos) << snapshot;
        test::pumpFor(1500ms);  // time for WebKit to write what it keeps
    }
    test::pumpFor(500ms);

    for (const std::string& dir : {data + "/webkit", cache + "/webkit"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    EXPECT_FALSE(filesUnder(data + "/webkit").empty()) << "local storage was not kept under the app's folder";
    for (const std::string& dir : {data, cache, config})
        for (const auto& file : filesUnder(dir)) {
            const std::string bytes = test::readFile(file);
            EXPECT_EQ(bytes.find(session), std::string::npos) << file;
            EXPECT_EQ(bytes.find(lasting), std::string::npos) << file;
        }
    unsetenv("PELMORA_CACHE_DIR");
    if (configBefore) setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}
