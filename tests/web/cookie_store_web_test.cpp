/*
 * Checks how ProfileCookieStore carries cookies between a real web view's jar and sealed snapshots
 * in a SQLite key-value store. A page load puts the server's cookie in the jar, saveFor() writes
 * the jar's cookies for that address as a JSON list under a key made of profile and host, and
 * restoreFor() puts a stored list back into the jar. Each test starts with a fresh data directory,
 * so no snapshot from another test is found.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "features/browser/cookie_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/local_http_server.h"
#include "support/sealed_snapshots.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

// Wall-clock time since the epoch, the same scale as the stored expiry dates; a steady clock could
// not be compared with them.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The counter is read before loadUrl(), because running that task may already let the load finish;
// reading it later could wait for a load that has passed. False means that no load was counted in
// time.
bool open(test::WebFixture& web, const std::string& url) {
    int before = web.loads;
    test::runTask(web.controller->loadUrl(url));
    return test::pumpUntil([&] { return web.loads > before; });
}

// The key serves twice: to find the entry and to open its seal.
std::string snapshot(KeyValueStoreFactory& kv, const std::string& key) {
    auto store = test::runTask(kv.open());
    return test::openedSnapshot(test::runTask(store->getString(key)), key);
}

}  // namespace

TEST(ProfileCookieStoreWeb, CookiesOfOneProfileAreRestoredBesideAnothers) {
    test::useFreshDataDir();
    auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
    test::LocalHttpServer server;
    server.serve("/a/login", {"<p>alice</p>", "text/html", "acct_a=alpha; Path=/; Max-Age=3600; HttpOnly"});
    server.serve("/b/login", {"<p>bob</p>", "text/html", "acct_b=beta; Path=/"});
    server.serve("/home", {"<p>home</p>", "text/html", ""});
    const std::string host = "127.0.0.1";

    {  // Profile B browsed the site in an earlier session: a browsing-lifetime cookie.
        // This web view and its jar end with the block while kv lives on, so acct_b can reach the
        // second fixture through the stored snapshot alone.
        test::WebFixture earlier;
        ProfileCookieStore store(kv, earlier.jar, test::testVaultKey());
        ASSERT_TRUE(open(earlier, server.url("/b/login")));
        test::runTask(store.saveFor("profile-b", server.url("/b/login")));
    }
    json savedB = json::parse(snapshot(*kv, "cookies::profile-b::" + host));
    ASSERT_EQ(savedB.size(), 1u);
    EXPECT_EQ(savedB[0]["name"], "acct_b");
    EXPECT_EQ(savedB[0]["value"], "beta");
    // The cookie was sent without Max-Age, and that is kept as null rather than as an invented
    // date.
    EXPECT_TRUE(savedB[0]["expiresDate"].is_null());

    test::WebFixture web;
    ProfileCookieStore store(kv, web.jar, test::testVaultKey());
    std::int64_t before = nowMs();
    ASSERT_TRUE(open(web, server.url("/a/login")));
    test::runTask(store.saveFor("profile-a", server.url("/a/login")));
    json savedA = json::parse(snapshot(*kv, "cookies::profile-a::" + host));
    ASSERT_EQ(savedA.size(), 1u);
    EXPECT_EQ(savedA[0]["name"], "acct_a");
    EXPECT_EQ(savedA[0]["path"], "/");
    EXPECT_EQ(savedA[0]["isHttpOnly"], true);
    EXPECT_EQ(savedA[0]["isSecure"], false);
    ASSERT_TRUE(savedA[0]["expiresDate"].is_number_integer());
    // Max-Age=3600 is 3,600,000 ms from the load; the ten seconds of tolerance cover the time the
    // load takes and rounding to seconds.
    EXPECT_NEAR(savedA[0]["expiresDate"].get<std::int64_t>(), before + 3'600'000, 10'000);

    // Switch to profile B on the same page.
    before = nowMs();
    // Restoring adds to the jar without emptying it, so acct_a from the page just visited stays
    // beside acct_b.
    test::runTask(store.restoreFor("profile-b", server.url("/home")));
    std::int64_t after = nowMs();
    auto held = test::runTask(web.jar->getCookies(server.url("/home")));
    std::map<std::string, Cookie> byName;
    for (auto& c : held) byName[c.name] = c;
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName["acct_a"].value, "alpha");
    EXPECT_EQ(byName["acct_b"].value, "beta");
    // A browsing-lifetime cookie comes back with one day to live (to the second, as the jar keeps it).
    ASSERT_TRUE(byName["acct_b"].expiresDateMs);
    // The jar drops the milliseconds, so the lower bound must drop them too: 1,234,567 plus a day
    // is 87,634,567, kept as 87,634,000. The upper bound needs no rounding, as dropping them can
    // just lower the value.
    EXPECT_GE(*byName["acct_b"].expiresDateMs, (before + 86'400'000) / 1000 * 1000);
    EXPECT_LE(*byName["acct_b"].expiresDateMs, after + 86'400'000);
    // The page sees it too (acct_a is HttpOnly).
    ASSERT_TRUE(open(web, server.url("/home")));
    EXPECT_EQ(web.eval("document.cookie"), json("acct_b=beta"));

    // The next page load records the union under B.
    test::runTask(store.saveFor("profile-b", server.url("/home")));
    json union_ = json::parse(snapshot(*kv, "cookies::profile-b::" + host));
    // A set, because the order in which the jar lists its cookies does not matter here.
    std::set<std::string> names;
    for (auto& c : union_) names.insert(c["name"].get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{"acct_a", "acct_b"}));
    // Profile A's snapshot is untouched.
    EXPECT_EQ(json::parse(snapshot(*kv, "cookies::profile-a::" + host)), savedA);
}

TEST(ProfileCookieStoreWeb, SnapshotMembersAreWrittenInOrder) {
    test::useFreshDataDir();
    auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
    test::LocalHttpServer server;
    server.serve("/", {"<p>x</p>", "text/html", "sid=1; Path=/"});
    test::WebFixture web;
    ProfileCookieStore store(kv, web.jar, test::testVaultKey());
    ASSERT_TRUE(open(web, server.url("/")));
    test::runTask(store.saveFor("seed-1", server.url("/")));
    std::string text = snapshot(*kv, "cookies::seed-1::127.0.0.1");
    // Compared as raw text, since parsing would hide a change in the order of the members.
    EXPECT_EQ(text, R"([{"name":"sid","value":"1","domain":"127.0.0.1","path":"/","expiresDate":null,"isSecure":false,"isHttpOnly":false}])");
}
