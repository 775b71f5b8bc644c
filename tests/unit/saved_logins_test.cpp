/*
 * Follows a saved login both ways through a harness that stands in for the view and the two
 * stores. A submitted login is checked against the open page and the active profile, then a
 * question is asked. On "Save" the password goes to the secret store and the username, host and
 * origin to the key-value store, both under one key made of profile id and origin. Autofill reads
 * the pair back and runs a script in the page. Each test builds its own harness, so nothing stored
 * carries over.
 */
#include <gtest/gtest.h>

#include "features/browser/login_fill_script.h"
#include "support/browser_state_harness.h"
#include "support/run_loop.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const char* kPage = "https://portal.example.go.th/Account/LogOn?next=%2F";
const char* kHost = "portal.example.go.th";
const char* kOrigin = "https://portal.example.go.th";
// The key holds the origin without path or query, so one login serves the whole site, separately
// for each profile.
const char* kKey = "creds::seed-1::https://portal.example.go.th";

// Compared as exact text, so the order of the members matters. The password is not among them.
const std::string kEntry =
    R"({"username":"mariven@example.com","host":"portal.example.go.th","origin":"https://portal.example.go.th"})";

json message(const char* username, const char* password, const char* url) {
    return json{{"username", username}, {"password", password}, {"url", url}};
}

}  // namespace

// One page message with what is stored and answered, and what the user then sees.
struct SubmitRow {
    const char* name;
    std::vector<json> args;
    std::optional<std::string> storedEntry;  // under kKey
    std::optional<std::string> storedSecret;
    // true is "Save", false is "Not now", and no value is a dialog closed without an answer.
    std::optional<bool> answer;
    bool asked;
    std::optional<std::string> savedPassword;  // in the secret store afterwards
    std::string status;
};

class CredentialSubmission : public ::testing::TestWithParam<SubmitRow> {};

TEST_P(CredentialSubmission, AsksAndSavesAsTheTableSays) {
    const auto& row = GetParam();
    test::BrowserStateHarness h(kPage);
    // The stores are filled before the message comes, as the flow compares the submission with
    // what is already there.
    if (row.storedEntry) h.kv->entries[kKey] = *row.storedEntry;
    if (row.storedSecret) h.secrets->secrets[kKey] = *row.storedSecret;
    h.view.dialogAnswer = row.answer;

    // No loop is run after this call, so the checks below rely on the flow ending before
    // `onMessage` returns.
    h.state->savedLogins().onMessage(row.args);

    // Must stop the test on a mismatch, because the first dialog is read below.
    ASSERT_EQ(h.view.dialogs.size(), row.asked ? 1u : 0u);
    if (row.asked) {
        EXPECT_EQ(h.view.dialogs[0].title, "Save password?");
        EXPECT_EQ(h.view.dialogs[0].message,
                  "Save login for portal.example.go.th to this profile?\n\nUsername: mariven@example.com");
        EXPECT_EQ(h.view.dialogs[0].cancelLabel, "Not now");
        EXPECT_EQ(h.view.dialogs[0].acceptLabel, "Save");
    }
    auto secret = h.secrets->secrets.find(kKey);
    EXPECT_EQ(secret == h.secrets->secrets.end() ? std::nullopt : std::optional(secret->second), row.savedPassword);
    // The entry is compared just where a password was newly written or changed; for the same login
    // again nothing is written.
    if (row.savedPassword && row.savedPassword != row.storedSecret) {
        EXPECT_EQ(h.kv->entries[kKey], kEntry);
    }
    EXPECT_EQ(h.state->status(), row.status);
}

const std::string kSaved = "Saved credentials for portal.example.go.th in current profile";
INSTANTIATE_TEST_SUITE_P(
    Rows, CredentialSubmission,
    ::testing::Values(
        SubmitRow{"SaveStoresTheLogin", {message("mariven@example.com", "pw 1", kPage)}, {}, {}, true, true, "pw 1", kSaved},
        SubmitRow{"NotNowSavesNothing", {message("mariven@example.com", "pw 1", kPage)}, {}, {}, false, true, {}, "Ready"},
        SubmitRow{"DismissedSavesNothing", {message("mariven@example.com", "pw 1", kPage)}, {}, {}, std::nullopt, true, {}, "Ready"},
        SubmitRow{"SameLoginAsksNothing", {message("mariven@example.com", "pw 1", kPage)}, kEntry, "pw 1", true, false, "pw 1", "Ready"},
        SubmitRow{"ChangedPasswordAsksAndReplaces", {message("mariven@example.com", "pw 2", kPage)}, kEntry, "pw 1", true, true, "pw 2", kSaved},
        SubmitRow{"EntryWithoutPasswordAsksAgain", {message("mariven@example.com", "pw 1", kPage)}, kEntry, {}, true, true, "pw 1", kSaved},
        SubmitRow{"OtherPagesOfTheHostCount", {message("mariven@example.com", "pw 1", "https://PORTAL.example.go.th/home")}, {}, {}, true, true, "pw 1", kSaved},
        SubmitRow{"OtherHostIsIgnored", {message("mariven@example.com", "pw 1", "https://evil.example/login")}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"OtherPortIsIgnored", {message("mariven@example.com", "pw 1", "https://portal.example.go.th:8443/login")}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"OtherSchemeIsIgnored", {message("mariven@example.com", "pw 1", "http://portal.example.go.th/login")}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"EmptyPasswordIsIgnored", {message("mariven@example.com", "", kPage)}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"EmptyUsernameIsIgnored", {message("", "pw", kPage)}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"MissingMembersAreIgnored", {json{{"url", kPage}}}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"NoArgumentsAreIgnored", {}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"NonObjectArgumentIsIgnored", {json("mariven@example.com")}, {}, {}, true, false, {}, "Ready"},
        SubmitRow{"AddressWithoutHostIsIgnored", {message("mariven@example.com", "pw", "/Account/LogOn")}, {}, {}, true, false, {}, "Ready"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CredentialSubmission, OneQuestionAtATimeWhateverThePageSubmits) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = false;
    // The page submits again and again while the first question is open.
    h.view.whileDialogOpen = [&] {
        // The name differs from the one being asked about, so these are dropped because a question
        // is open and not because they repeat it.
        for (int i = 0; i < 5; ++i) h.state->savedLogins().onMessage({message("planted", "pw", kPage)});
    };
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("mariven@example.com", "pw 1", kPage));
    EXPECT_EQ(h.view.dialogs.size(), 1u);
    // Answered: the next real submission is asked again.
    h.view.whileDialogOpen = nullptr;
    // "Not now" is not remembered: the same username and password lead to a second question.
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("mariven@example.com", "pw 1", kPage));
    EXPECT_EQ(h.view.dialogs.size(), 2u);
}

TEST(LoginAutofill, AProfileSwitchDuringTheKeyringReadFillsNothing) {
    test::BrowserStateHarness h(kPage);
    // The arguments are origin, password, profile id and username, in that order.
    test::runTask(h.state->savedLogins().store().save(kOrigin, "pw-seed", "seed-1", "seed-user"));
    test::runTask(h.state->savedLogins().store().save(kOrigin, "pw-other", "other", "other-user"));
    // The switch comes in the middle of the read, after the key for seed-1 was chosen. Both
    // profiles have a login for this page, so a fill with either one would leave a trace in the
    // log. The active profile has to be checked again after the read.
    h.secrets->whileReading = [&] { h.setActiveProfile("other"); };
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->savedLoginFill()._autofillLoginIfSaved(web, kPage));
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(h.state->status(), "Ready");
}

TEST(CredentialSubmission, NoActiveProfileAsksNothing) {
    test::BrowserStateHarness h(kPage);
    // Without a profile there is no key to save under, so the question would be pointless.
    h.setActiveProfile(std::nullopt);
    h.view.dialogAnswer = true;
    h.state->savedLogins().onMessage({message("u", "pw", kPage)});
    EXPECT_TRUE(h.view.dialogs.empty());
    EXPECT_TRUE(h.secrets->secrets.empty());
}

TEST(CredentialSubmission, SavesToTheProfileActiveWhenAskedEvenIfSwitchedMeanwhile) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = true;
    // The profile is fixed when the question is asked. Reading it again after the answer would
    // file the login under other-profile, a person the user was not asked about.
    h.view.whileDialogOpen = [&] { h.setActiveProfile("other-profile"); };
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("u", "pw", kPage));
    EXPECT_EQ(h.secrets->secrets.count(kKey), 1u);
    EXPECT_EQ(h.secrets->secrets.count("creds::other-profile::https://portal.example.go.th"), 0u);
}

TEST(CredentialSubmission, ASaveAnsweredAfterTheTravellerWasRemovedKeepsNothing) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = true;
    // Unlike a mere switch, removal cancels the save even though the answer is yes. Otherwise a
    // password would stay behind under the id of a profile that no longer exists.
    h.view.whileDialogOpen = [&] { h.scope.profilesProvider().remove("seed-1"); };
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("u", "pw", kPage));
    EXPECT_EQ(h.view.dialogs.size(), 1u);
    EXPECT_TRUE(h.secrets->secrets.empty());
    EXPECT_EQ(h.kv->entries.count(kKey), 0u);
    EXPECT_EQ(h.state->status(), "Ready");
}

TEST(CredentialSubmission, ScreenLeftWhileAskingStillSavesButShowsNothing) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = true;
    // Leaving the screen does not take back the user's yes: the password is stored, but the status
    // and the redraw count must not change.
    h.view.whileDialogOpen = [&] { h.state->leave(); };
    int redrawsBefore = h.view.redraws;
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("u", "pw", kPage));
    EXPECT_EQ(h.secrets->secrets[kKey], "pw");
    EXPECT_EQ(h.state->status(), "Ready");
    EXPECT_EQ(h.view.redraws, redrawsBefore);
}

TEST(CredentialSubmission, LeftScreenIsNotAsked) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = true;
    // Here the screen is left before the submission, so no question may open at all.
    h.state->leave();
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("u", "pw", kPage));
    EXPECT_TRUE(h.view.dialogs.empty());
    EXPECT_TRUE(h.secrets->secrets.empty());
}

TEST(CredentialSubmission, WithoutASecretStoreSavingFailsWithAStatusAndNoPlainText) {
    test::BrowserStateHarness h(kPage);
    h.view.dialogAnswer = true;
    // The question is still asked, and the failure shows after the answer.
    h.secrets->unavailable = true;
    test::runTask(h.state->savedLogins()._onCredentialSubmitted("mariven@example.com", "hunter2", kPage));
    ASSERT_EQ(h.view.dialogs.size(), 1u);
    EXPECT_EQ(h.state->status(),
              "Could not save credentials for portal.example.go.th: no secure credential store is available");
    // No entry may be left behind without its password, and the password must not fall back to the
    // key-value store.
    EXPECT_TRUE(h.kv->entries.empty());
}

TEST(CredentialSubmission, UnreadableEntryEndsTheFlowWithoutAsking) {
    test::BrowserStateHarness h(kPage);
    // The stored entry is read before the question is asked, so the parse error ends the flow
    // early. It passes out of the task to the caller, and the broken entry is left as it was.
    h.kv->entries[kKey] = "not json";
    h.view.dialogAnswer = true;
    EXPECT_ANY_THROW(test::runTask(h.state->savedLogins()._onCredentialSubmitted("u", "pw", kPage)));
    EXPECT_TRUE(h.view.dialogs.empty());
    EXPECT_EQ(h.kv->entries[kKey], "not json");
}

struct LoginPageRow {
    const char* url;
    bool login;
};
class LooksLikeLoginPage : public ::testing::TestWithParam<LoginPageRow> {};

TEST_P(LooksLikeLoginPage, TestsTheLowerCasedWholeAddress) {
    // The `*` needs a parsed address, so each row must hold a valid one.
    EXPECT_EQ(SavedLoginFill::_looksLikeLoginPage(*Url::parse(GetParam().url)), GetParam().login);
}

// The words are looked for anywhere in the address: in the path, in the query (next=login) or in
// the host (SignIn). They must appear unbroken, so log-in does not count.
INSTANTIATE_TEST_SUITE_P(Rows, LooksLikeLoginPage,
                         ::testing::Values(LoginPageRow{"https://portal.example.go.th/Account/LogOn", true},
                                           LoginPageRow{"https://portal.example.go.th/?next=login", true},
                                           LoginPageRow{"https://SignIn.example.com/", true},
                                           LoginPageRow{"https://example.com/user/LOGIN.aspx", true},
                                           LoginPageRow{"https://example.com/log-in", false},
                                           LoginPageRow{"https://example.com/account", false},
                                           LoginPageRow{"https://tdac.immigration.go.th/arrival-card/", false}));

TEST(LoginAutofill, FillsTheActiveProfilesLoginOnALoginPage) {
    test::BrowserStateHarness h(kPage);
    test::runTask(h.state->savedLogins().store().save(kOrigin, "pw-seed", "seed-1", "seed-user"));
    // A second login for the same origin under another profile shows that the choice goes by
    // profile and not by address alone.
    test::runTask(h.state->savedLogins().store().save(kOrigin, "pw-other", "other", "other-user"));
    auto web = std::make_shared<test::FakeWebViewController>();
    std::string script;
    web->onEvaluate = [&](const std::string& s) {
        script = s;
        // true is the script's report that it filled a form; the status message depends on it.
        return ScriptValue(true);
    };
    test::runTask(h.state->savedLoginFill()._autofillLoginIfSaved(web, kPage));
    EXPECT_EQ(web->log, std::vector<std::string>{"evaluate"});  // the page's own world
    // The whole script is compared, so username, password and origin must all come from the entry
    // of seed-1.
    EXPECT_EQ(script, loginFillScript({"seed-user", "pw-seed", kHost, kOrigin}));
    EXPECT_EQ(h.state->status(), "Autofilled saved credentials for portal.example.go.th");
}

struct NoFillRow {
    const char* name;
    const char* url;
    bool active;
    bool saved;
};
class LoginAutofillSkipped : public ::testing::TestWithParam<NoFillRow> {};

TEST_P(LoginAutofillSkipped, RunsNoScript) {
    const auto& row = GetParam();
    test::BrowserStateHarness h(kPage);
    // Saved under the origin of `kPage` whatever address the row opens, so in the rows with
    // another host, scheme or port a login exists but belongs elsewhere.
    if (row.saved) test::runTask(h.state->savedLogins().store().save(kOrigin, "pw", "seed-1", "u"));
    if (!row.active) h.setActiveProfile(std::nullopt);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->savedLoginFill()._autofillLoginIfSaved(web, row.url));
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(h.state->status(), "Ready");
}

// Each row breaks one condition and keeps the others. The last three are all login pages with an
// active profile, so the origin alone holds the fill back.
INSTANTIATE_TEST_SUITE_P(Rows, LoginAutofillSkipped,
                         ::testing::Values(NoFillRow{"NotALoginPage", "https://portal.example.go.th/account", true, true},
                                           NoFillRow{"NothingSaved", kPage, true, false},
                                           NoFillRow{"NoActiveProfile", kPage, false, true},
                                           NoFillRow{"OtherHost", "https://other.example.go.th/login", true, true},
                                           NoFillRow{"PlainHttp", "http://portal.example.go.th/Account/LogOn", true, true},
                                           NoFillRow{"OtherPort", "https://portal.example.go.th:8443/Account/LogOn", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoginAutofill, AFillThatFailsOrFindsNoFormReportsNothing) {
    test::BrowserStateHarness h(kPage);
    test::runTask(h.state->savedLogins().store().save(kOrigin, "pw", "seed-1", "u"));
    auto web = std::make_shared<test::FakeWebViewController>();
    // false means the script ran but filled no form, so claiming a fill in the status would be
    // untrue.
    web->onEvaluate = [](const std::string&) { return ScriptValue(false); };
    test::runTask(h.state->savedLoginFill()._autofillLoginIfSaved(web, kPage));
    EXPECT_EQ(h.state->status(), "Ready");
    // From here the evaluation itself fails. That must not escape the task, as autofill is an
    // extra and the page has to go on working.
    web->failOn = "evaluate";
    EXPECT_NO_THROW(test::runTask(h.state->savedLoginFill()._autofillLoginIfSaved(web, kPage)));
    EXPECT_EQ(h.state->status(), "Ready");
}

TEST(LoginFillScript, WritesTheLoginAsAsciiJsonLiterals) {
    std::string s = loginFillScript({"u\"ser", "p\"a\\s\ns\u2028", "h.example", "https://h.example"});
    EXPECT_NE(s.find(R"(("u\"ser", "p\"a\\s\ns\u2028", "https://h.example");)"), std::string::npos) << s;
}

TEST(CredentialHook, RunsInTheHookWorldAndSwallowsFailures) {
    test::BrowserStateHarness h(kPage);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->savedLogins()._injectCredentialSubmitHook(web));
    // The log adds the world's name in brackets when a script runs outside the page's own world;
    // the autofill test sees a plain "evaluate" instead.
    EXPECT_EQ(web->log, std::vector<std::string>{std::string("evaluate [") + kPageHookWorld + "]"});
    // A page that refuses the hook simply goes without it; the error must not reach the caller.
    web->failOn = "evaluate";
    EXPECT_NO_THROW(test::runTask(h.state->savedLogins()._injectCredentialSubmitHook(web)));
}
