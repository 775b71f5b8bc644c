/*
 * Checks the web view's controller against real pages: loading, script results, message handlers,
 * cookies and history. Pages come from a string shown under kBase, or from a local server where
 * history needs separate addresses. Tasks are driven by runTask(), while loads and messages arrive
 * through the main loop and are awaited with pumpUntil().
 */
#include <gtest/gtest.h>

#include "support/local_http_server.h"
#include "support/web_fixture.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {
// An https address, which the cookie test depends on, as its cookie is secure.
const char* kBase = "https://tdac.immigration.go.th/arrival-card/";
}

// A script value of undefined comes back as no value, while a null inside an object stays a JSON
// null.
TEST(WebKitWebView, LoadsHtmlUnderTheImitatedAddress) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml("<title>t</title><p id=p>hi</p>", kBase));
    EXPECT_EQ(web.lastLoaded, kBase);
    EXPECT_EQ(web.eval("location.host"), nlohmann::json("tdac.immigration.go.th"));
    EXPECT_EQ(web.eval("document.getElementById('p').textContent"), nlohmann::json("hi"));
    EXPECT_EQ(web.eval("undefined"), std::nullopt);
    EXPECT_EQ(web.eval("({a: [1, 'x', true, null]})"), nlohmann::json::parse(R"({"a":[1,"x",true,null]})"));
}

// The text is run as a function body, so it may use return and await. An error thrown in it comes
// out of runTask() as std::runtime_error.
TEST(WebKitWebView, AsyncCallAwaitsAPromiseThatSettlesAfterATimer) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml("<p>x</p>", kBase));
    auto v = test::runTask(web.controller->callAsyncJavaScript(
        "return await new Promise(r => setTimeout(() => r([{key: 'a', ok: true}]), 50));", {}));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ((*v)[0]["key"], "a");
    EXPECT_THROW(test::runTask(web.controller->callAsyncJavaScript("throw new Error('bad');", {})),
                 std::runtime_error);
}

TEST(WebKitWebView, MessagesArriveOnlyFromTheirWorld) {
    test::WebFixture web;
    std::vector<nlohmann::json> got;
    web.controller->addScriptMessageHandler("pelmoraTest", [&](const auto& args) { got = args; }, "pelmora-hooks");
    ASSERT_TRUE(web.loadHtml("<p>x</p>", kBase));
    // The page's own world has no bridge to this handler.
    auto pageSide = web.eval(
        "(() => { try { window.webkit.messageHandlers.pelmoraTest.postMessage({forged: 1}); return 'sent'; }"
        " catch (e) { return 'blocked'; } })()");
    // In the page's world the handler does not exist, so the call throws and the catch answers.
    EXPECT_EQ(pageSide, nlohmann::json("blocked"));
    test::runTask(web.controller->evaluateJavascript(
        "window.webkit.messageHandlers.pelmoraTest.postMessage({phone: '0812345678', url: location.href}); 1",
        "pelmora-hooks"));
    // The message travels apart from the script's result and may come later.
    ASSERT_TRUE(test::pumpUntil([&] { return !got.empty(); }, 5s));
    EXPECT_EQ(got[0]["phone"], "0812345678");
}

TEST(WebKitWebView, CookieSetIsReadBack) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml("<p>x</p>", kBase));
    Cookie c;
    c.name = "session";
    c.value = "abc";
    c.path = "/";
    c.expiresDateMs = 4102444800000;  // 2100-01-01
    c.isSecure = true;
    test::runTask(web.jar->setCookie(kBase, c));
    auto cookies = test::runTask(web.jar->getCookies(kBase));
    // Exactly one: the fixture's jar must start empty.
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "session");
    EXPECT_EQ(cookies[0].value, "abc");
    EXPECT_EQ(cookies[0].expiresDateMs, 4102444800000);
    EXPECT_TRUE(cookies[0].isSecure);
    // The page sees it too: path "/" covers /arrival-card/, and the cookie is not HttpOnly.
    EXPECT_EQ(web.eval("document.cookie"), nlohmann::json("session=abc"));
}

TEST(WebKitWebView, BackAndForwardFollowHistory) {
    test::LocalHttpServer server;
    server.serve("/one", {"<p>one</p>"});
    server.serve("/two", {"<p>two</p>"});
    test::WebFixture web;
    auto loadAndWait = [&](const std::string& url) {
        // Taken before the load starts, so a quick finish is still noticed as a higher count.
        int before = web.loads;
        test::runTask(web.controller->loadUrl(url));
        return test::pumpUntil([&] { return web.loads > before; });
    };
    ASSERT_TRUE(loadAndWait(server.url("/one")));
    EXPECT_FALSE(test::runTask(web.controller->canGoBack()));
    ASSERT_TRUE(loadAndWait(server.url("/two")));
    EXPECT_TRUE(test::runTask(web.controller->canGoBack()));
    EXPECT_FALSE(test::runTask(web.controller->canGoForward()));
    int before = web.loads;
    // Returning from goBack() does not mean the page is there, hence the wait for another load.
    test::runTask(web.controller->goBack());
    ASSERT_TRUE(test::pumpUntil([&] { return web.loads > before; }));
    EXPECT_EQ(web.lastLoaded, server.url("/one"));
    EXPECT_TRUE(test::runTask(web.controller->canGoForward()));
}
