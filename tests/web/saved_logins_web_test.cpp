/*
 * Runs saved logins against a real web view: a login typed into a page is caught by an injected
 * hook, offered for saving and stored, and a stored login is written back into a page's form.
 * LoginPage ties a web view to a browser state through a recording controller, which notes the
 * messages posted by the hook and is also what the fill is given to work on. The hook has to be in
 * the page before the submit, and a login in the store before the fill. The capture tests look at
 * messages, dialogs and stores; the fill tests read the page's fields, and mostly the status text,
 * afterwards.
 */
#include <gtest/gtest.h>

#include "features/browser/login_fill_script.h"
#include "support/browser_state_harness.h"
#include "support/local_http_server.h"
#include "support/message_recording_controller.h"
#include "support/real_input.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const char* kLoginPage = "https://portal.example.test/Account/LogOn?ReturnUrl=%2F";
const char* kHost = "portal.example.test";
const char* kOrigin = "https://portal.example.test";
// A login's key is built from the profile's id and the page's origin, without path or query: the
// login page above, for profile seed-1, gives this key. The same key is used in the secret store
// and in the key-value store.
const char* kKey = "creds::seed-1::https://portal.example.test";

// Members are destroyed in reverse order, so the recorder, declared first, goes last. It also
// means that the web view does not exist yet when the recorder is constructed, which is why the
// constructor's body fills it in.
struct LoginPage {
    std::shared_ptr<test::MessageRecordingController> recorder;  // outlives the web view that calls it
    test::WebFixture web;
    test::BrowserStateHarness screen{kLoginPage};

    explicit LoginPage(const std::string& address = kLoginPage, const std::string& html = test::readFixture("pages/portal_login.html")) {
        // The screen registers its page-message handlers as it does for its own web view.
        recorder = std::make_shared<test::MessageRecordingController>(web.controller);
        // The order matters: the state first gets the address, then registers its handlers through
        // the recorder, and only then is the page loaded, so the handlers are there from the
        // page's start.
        test::openBeforeWebView(*screen.state, address);
        test::runTask(screen.state->onWebViewCreated(recorder));
        // Loads the markup as if it came from the address, so an https page needs no server.
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(web.loadHtml(html, address));
    }
    std::vector<nlohmann::json>& credentialMessages() { return recorder->messages["pelmoraCredentialsSubmit"]; }
    std::vector<nlohmann::json>& phoneMessages() { return recorder->messages["pelmoraTdacPhoneSubmit"]; }
    void injectHook() { test::runTask(screen.state->savedLogins()._injectCredentialSubmitHook(recorder)); }
    // Sets the values by script, which fires no input events. Dumping each value as JSON makes it
    // a valid JavaScript literal even with quotes or backslashes in it, and the closing 1 gives
    // the script a plain result.
    void type(const std::string& member, const std::string& email, const std::string& password) {
        web.eval("document.getElementById('member').value = " + json(member).dump() +
                 "; document.getElementById('email').value = " + json(email).dump() +
                 "; document.getElementById('pw').value = " + json(password).dump() + "; 1");
    }
    // The user types and clicks "Sign in".
    void submit(const std::string& member, const std::string& email, const std::string& password) {
        type(member, email, password);
        // A click by script would not do here: the hook posts nothing for submits that a page's
        // script sets off.
        test::realClick(*web.controller, "#login button[type=submit]");
    }
};

}  // namespace

TEST(LoginCaptureHook, PostsTheSubmittedLoginAndTheDialogSavesIt) {
    LoginPage page;
    page.screen.view.dialogAnswer = true;
    page.injectHook();
    page.injectHook();  // a second injection on the same document adds no listener

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    page.submit("M-20391", "mariven@example.com", "Secret pw 9");
    bool asked = test::pumpUntil([&] { return !page.screen.view.dialogs.empty(); }, 5s);
    // The message has opened the dialog by now; the extra time lets the save finish and would let
    // a second message arrive, had the double injection added a second listener.
    test::pumpFor(100ms);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    ASSERT_TRUE(asked);
    ASSERT_EQ(page.credentialMessages().size(), 1u);
    const json& m = page.credentialMessages()[0];
    // The plain text input comes before the e-mail input, so it is the user name.
    EXPECT_EQ(m["username"], "M-20391");
    EXPECT_EQ(m["password"], "Secret pw 9");
    EXPECT_EQ(m["url"], kLoginPage);
    EXPECT_EQ(page.screen.view.dialogs[0].message,
              "Save login for portal.example.test to this profile?\n\nUsername: M-20391");
    // The password goes to the secret store only. The record in the key-value store, checked next,
    // holds user name, host and origin.
    EXPECT_EQ(page.screen.secrets->secrets[kKey], "Secret pw 9");
    EXPECT_EQ(page.screen.kv->entries[kKey],
              R"({"username":"M-20391","host":"portal.example.test","origin":"https://portal.example.test"})");
    EXPECT_EQ(page.screen.state->status(), "Saved credentials for portal.example.test in current profile");
    // The page counted its own submit once, so the hook neither blocked the form nor sent it a
    // second time.
    EXPECT_EQ(page.web.eval("window.submits"), json(1));
    EXPECT_EQ(out.find("Secret pw 9"), std::string::npos);
}

TEST(LoginCaptureHook, PostsNothingForAnEmptyFieldOrAFormWithoutPassword) {
    LoginPage page;
    page.injectHook();
    // The user name is there but the password is empty, and half a login is not posted.
    page.submit("M-20391", "", "");
    page.web.eval("document.querySelector('#search input').value = 'visa'; 1");
    test::realClick(*page.web.controller, "#search button");
    test::pumpFor(300ms);
    EXPECT_TRUE(page.credentialMessages().empty());
    // Shows that the click on the login form did reach the page. Without this, the empty message
    // list could just as well mean that nothing was submitted.
    EXPECT_EQ(page.web.eval("window.submits"), json(1));
}

TEST(LoginCaptureHook, MessagesFromThePagesOwnScriptsNeverArrive) {
    LoginPage page;
    page.screen.view.dialogAnswer = true;
    // The page tries to switch the hook off before it runs, then to post a login of its choosing.
    page.web.eval("window.__pelmoraCredHookInstalled = true; 1");
    page.injectHook();
    // The handlers are registered in a script world of their own. In the page's world the lookup
    // by name finds nothing, so calling postMessage on it throws, and each name ends in the catch
    // branch.
    auto forged = page.web.eval(R"((() => {
        const out = [];
        for (const name of ['pelmoraCredentialsSubmit', 'pelmoraTdacPhoneSubmit']) {
          try {
            window.webkit.messageHandlers[name].postMessage(
                {username: 'attacker', password: 'planted', url: location.href, phone: '0999999999'});
            out.push('sent');
          } catch (e) { out.push('blocked'); }
        }
        return out;
      })())");
    EXPECT_EQ(forged, json({"blocked", "blocked"}));
    EXPECT_EQ(page.recorder->worlds["pelmoraCredentialsSubmit"], kPageHookWorld);
    EXPECT_EQ(page.recorder->worlds["pelmoraTdacPhoneSubmit"], kPageHookWorld);
    test::pumpFor(300ms);
    EXPECT_TRUE(page.credentialMessages().empty());
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.screen.view.dialogs.empty());
    // The hook was installed all the same: a real submission still arrives.
    page.submit("M-20391", "mariven@example.com", "pw");
    ASSERT_TRUE(test::pumpUntil([&] { return !page.credentialMessages().empty(); }, 5s));
    EXPECT_EQ(page.credentialMessages()[0]["username"], "M-20391");
}

TEST(LoginCaptureHook, SubmitsThePageMakesItselfAskNothingWhileARealClickDoes) {
    LoginPage page;
    page.screen.view.dialogAnswer = false;
    page.injectHook();
    // Both user name and password are filled in, so an empty password cannot be the reason why
    // nothing is posted below.
    page.type("planted", "", "planted-pw");
    // Four ways for a script to submit: a submit event it dispatches, click() on the button, a
    // made-up mouse event, and requestSubmit(). None of them comes from the user's own input.
    page.web.eval(R"(
        const form = document.getElementById('login');
        form.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));
        form.querySelector('button[type=submit]').click();
        form.querySelector('button[type=submit]').dispatchEvent(new MouseEvent('click', {bubbles: true}));
        form.requestSubmit();
        1)");
    test::pumpFor(300ms);
    EXPECT_TRUE(page.credentialMessages().empty());
    EXPECT_TRUE(page.screen.view.dialogs.empty());

    page.submit("M-20391", "mariven@example.com", "pw");
    ASSERT_TRUE(test::pumpUntil([&] { return !page.screen.view.dialogs.empty(); }, 5s));
    // The list was empty before the click, so the one message is from the real submit, with the
    // user's name and not the planted one.
    ASSERT_EQ(page.credentialMessages().size(), 1u);
    EXPECT_EQ(page.credentialMessages()[0]["username"], "M-20391");
}

TEST(LoginFill, FillsAPasswordWithQuoteBackslashAndLineBreakExactly) {
    LoginPage page;
    // Each of these characters could break a password pasted into a script as text: both kinds of
    // quote, the backslash and the line break. The accented letter checks that non-ASCII text
    // survives too.
    const std::string password = "pa\"ss\\wo'rd\nline2 \u00e9";
    test::runTask(page.screen.state->savedLogins().store().save(kOrigin, password, "seed-1", "M-20391"));
    test::runTask(page.screen.state->savedLoginFill()._autofillLoginIfSaved(page.recorder, kLoginPage));

    // The page notes each value as it is assigned, before the browser cleans it up, so the line
    // break can still be seen here although the field itself loses it.
    EXPECT_EQ(page.web.eval("window.assigned.member"), json("M-20391"));
    EXPECT_EQ(page.web.eval("window.assigned.pw"), json(password));
    // What the field then holds: the browser drops line breaks from an input's value.
    EXPECT_EQ(page.web.eval("document.getElementById('pw').value"), json("pa\"ss\\wo'rdline2 \u00e9"));
    // The user name goes into the plain text input and not the e-mail input, the same choice that
    // the hook makes when it captures a login.
    EXPECT_EQ(page.web.eval("document.getElementById('email').value"), json(""));
    // Each field gets focus, then input, then change, the last two bubbling, and the user name is
    // finished before the password. Pages that listen on the form or the document notice the fill
    // in this way.
    EXPECT_EQ(page.web.eval("window.events"),
              json({"member:focus", "member:input:bubbles", "member:change:bubbles", "pw:focus", "pw:input:bubbles",
                    "pw:change:bubbles"}));
    // Filling stops short of signing in: the submit is left to the user.
    EXPECT_EQ(page.web.eval("window.submits"), json(0));
    EXPECT_EQ(page.screen.state->status(), "Autofilled saved credentials for portal.example.test");
}

TEST(LoginFill, LeavesAPageWithoutPasswordFormAlone) {
    LoginPage page(kLoginPage, "<form id=f><input type=text name=user id=u></form><script>window.events=[]</script>");
    test::runTask(page.screen.state->savedLogins().store().save(kOrigin, "pw", "seed-1", "M-20391"));
    test::runTask(page.screen.state->savedLoginFill()._autofillLoginIfSaved(page.recorder, kLoginPage));
    EXPECT_EQ(page.web.eval("document.getElementById('u').value"), json(""));
    // The status keeps its first text, so a page where nothing could be filled does not claim a
    // fill.
    EXPECT_EQ(page.screen.state->status(), "Ready");
}

TEST(LoginFill, ScriptRefusesAPageOfAnotherOrigin) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/portal_login.html"), "https://elsewhere.example/login"));
    // The script compares the page's real origin with the login's and answers false without
    // touching the fields. This login belongs to another host; the next one has the right host,
    // but port 8443 makes it another origin.
    EXPECT_EQ(web.eval(loginFillScript({"M-20391", "pw", kHost, kOrigin})), json(false));
    EXPECT_EQ(web.eval(loginFillScript({"M-20391", "pw", "elsewhere.example", "https://elsewhere.example:8443"})),
              json(false));
    EXPECT_EQ(web.eval("document.getElementById('pw').value"), json(""));
    // The exact origin is filled in the same document, so the refusals above were due to the
    // origin and not to a form the script could not use.
    EXPECT_EQ(web.eval(loginFillScript({"M-20391", "pw", "elsewhere.example", "https://elsewhere.example"})), json(true));
    EXPECT_EQ(web.eval("document.getElementById('pw').value"), json("pw"));
}

// A login saved by host alone (as logins were kept before), and a page of that host that must
// not get it: what the page's fields hold after the page load's login fill.
struct RefusedPageRow {
    const char* name;
    std::string address;  // empty: the local http server's login page
    std::string html;
};

class LoginFillRefused : public ::testing::TestWithParam<RefusedPageRow> {};

// Puts a host-only login in the stores, runs the fill for the row's page and expects an empty
// password field and an unchanged status.
TEST_P(LoginFillRefused, PasswordFieldStaysEmpty) {
    const auto& row = GetParam();
    test::LocalHttpServer server;
    server.serve("/Account/LogOn", {row.html});
    const std::string address = row.address.empty() ? server.url("/Account/LogOn") : row.address;
    const std::string host = hostOf(address);
    LoginPage page(address, row.html);
    if (row.address.empty()) {
        // A real page over http, not markup loaded under an address.
        test::runTask(page.recorder->loadUrl(address));
        // The constructor has already loaded the markup under this same address, so the address
        // alone cannot tell whether the http page has arrived. The second load does.
        ASSERT_TRUE(test::pumpUntil([&] { return page.web.lastLoaded == address && page.web.loads >= 2; }, 20s));
    }
    // Written straight into the stores, under a key that ends in the host and with no origin in
    // the record, since save() is called with an origin elsewhere.
    page.screen.kv->entries["creds::seed-1::" + host] = json{{"username", "M-20391"}, {"host", host}}.dump();
    page.screen.secrets->secrets["creds::seed-1::" + host] = "Secret pw 9";

    test::runTask(page.screen.state->savedLoginFill()._autofillLoginIfSaved(page.recorder, address));

    // Joins the values of the page's password fields into one text, so it works for rows whose
    // fields have different ids or none. A single empty field gives an empty text.
    EXPECT_EQ(page.web.eval("Array.from(document.querySelectorAll('input[type=password]')).map(i => i.value).join()"),
              json(""));
    EXPECT_EQ(page.screen.state->status(), "Ready");
}

const std::string kHiddenForm = R"(<form id=login style="display:none"><input type=text name=user>
  <input type=password name=pw></form>)";
// Unlike the form with display:none, this one is laid out and its fields keep their full size, so
// a check of size alone would take it for visible.
const std::string kInvisibleForm = R"(<form id=login style="opacity:0"><input type=text name=user>
  <input type=password name=pw></form>)";
// Shown and opaque, but with border and padding at zero each field is one pixel by one, so only
// its size gives it away.
const std::string kTinyFields = R"(<form id=login><input type=text name=user style="width:1px;height:1px;border:0;padding:0">
  <input type=password name=pw style="width:1px;height:1px;border:0;padding:0"></form>)";

// The last three rows use the address that other tests fill successfully, so the form is the only
// reason to refuse. The first two use the ordinary login form, so there the reason lies in the
// address.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginFillRefused,
    ::testing::Values(RefusedPageRow{"PlainHttpOnALocalServer", "", test::readFixture("pages/portal_login.html")},
                      RefusedPageRow{"HttpsOtherPort", "https://portal.example.test:8443/Account/LogOn",
                                     test::readFixture("pages/portal_login.html")},
                      RefusedPageRow{"HiddenForm", kLoginPage, kHiddenForm},
                      RefusedPageRow{"TransparentForm", kLoginPage, kInvisibleForm},
                      RefusedPageRow{"FieldsTooSmallToSee", kLoginPage, kTinyFields}),
    [](const auto& info) { return std::string(info.param.name); });

// The hidden form comes first in the document, so a fill that took the first password form, or
// gave up at it, would fail here.
TEST(LoginFill, SkipsAHiddenFormForTheVisibleOneAfterIt) {
    LoginPage page(kLoginPage, kHiddenForm + R"(<form id=shown><input type=text name=user id=u>
      <input type=password name=pw id=p></form>)");
    test::runTask(page.screen.state->savedLogins().store().save(kOrigin, "pw", "seed-1", "M-20391"));
    test::runTask(page.screen.state->savedLoginFill()._autofillLoginIfSaved(page.recorder, kLoginPage));
    EXPECT_EQ(page.web.eval("document.querySelector('#login input[type=password]').value"), json(""));
    EXPECT_EQ(page.web.eval("document.getElementById('p').value"), json("pw"));
    EXPECT_EQ(page.web.eval("document.getElementById('u').value"), json("M-20391"));
    EXPECT_EQ(page.screen.state->status(), "Autofilled saved credentials for portal.example.test");
}
