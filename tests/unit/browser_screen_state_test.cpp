/*
 * Exercises the state behind the browser screen: the startup bookmark, navigation, the page-load
 * steps, profile switches, cookie snapshots, the warning bar and the status text. `Screen` builds
 * that state on fakes for the store, the view and the platform, and the fakes' logs and entries
 * show what it did and in which order. Stored values and platform services are put in place before
 * `start()`, which reads them; a web view is attached after it. Coroutine flows are run to their
 * end with `runTask`, while work the state starts on its own is waited for by pumping the loop.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/site_hosts.h"
#include "features/browser/browser_screen_state.h"
#include "features/browser/country_bookmarks.h"
#include "support/browser_state_harness.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/sealed_snapshots.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// `path` has to bring its own leading slash; nothing is put between host and path.
std::string url(const char* host, const char* path) { return std::string("https://") + host + path; }

// Members are destroyed in reverse order, so `state` is released before the view, the store, the
// platform and the scope it was built on. Keep `state` below them.
struct Screen {
    StateScope scope;
    PlatformServices platform;
    std::shared_ptr<test::FakeKeyValueStore> kv = std::make_shared<test::FakeKeyValueStore>();
    test::FakeBrowserView view;
    std::shared_ptr<BrowserScreenState> state;

    // Leave `startNow` false when a test has to seed the store or exchange a service first; the
    // startup bookmark is read during `start()`, and entries added later would not be seen by it.
    explicit Screen(std::optional<std::string> initialUrl = std::nullopt, bool startNow = false) {
        scope.setVaultKey(test::testVaultKey());  // as with a vault on disk
        platform.keyValueStores = kv;
        platform.secrets = std::make_shared<test::FakeSecretStore>();
        platform.processes = std::make_shared<test::FakeProcessRunner>();
        initial = std::move(initialUrl);
        if (startNow) start();
    }
    // The startup reads finish on the loop, so the state is usable once `webViewReady()` turns
    // true. A failed ASSERT leaves this function but not the calling test.
    void start() {
        state = std::make_shared<BrowserScreenState>(scope, platform, view, initial);
        state->start();
        ASSERT_TRUE(test::pumpUntil([&] { return state->webViewReady(); }, 5s));
    }
    // Creating the web view registers two script handlers, which leaves two entries in its log.
    // Tests that compare the whole log clear it after this call.
    std::shared_ptr<test::FakeWebViewController> attachWebView() {
        auto web = std::make_shared<test::FakeWebViewController>();
        test::runTask(state->onWebViewCreated(web));
        return web;
    }
    std::optional<std::string> initial;
};

}  // namespace

TEST(Catalogue, OrderLabelsAndHostProperties) {
    std::vector<std::string> labels;
    for (const auto& [country, sites] : countryBookmarks())
        for (const auto& s : sites) {
            labels.push_back(country + "/" + s.label);
            auto u = Url::parse(s.url);
            // The address is dereferenced below, so a text that does not parse has to end the test
            // here.
            ASSERT_TRUE(u);
            EXPECT_EQ(u->scheme(), "https");
            bool isTdac = s.label == "TDAC (Arrival Card)";
            bool isEvisa = s.label == "DTV e-Visa" || s.label == "eVISA Malaysia";
            // The comparison works both ways: the TDAC entry must have "tdac" in its host, and no
            // other entry may. The next check does the same for "visa".
            EXPECT_EQ(u->host().find("tdac") != std::string::npos, isTdac) << s.url;
            EXPECT_EQ(u->host().find("visa") != std::string::npos, isEvisa) << s.url;
        }
    // The order is part of the behaviour, since the first site of a country is the one selected
    // when no stored site applies.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Thailand/TM30 (Residence Notification)", "Thailand/TDAC (Arrival Card)",
                          "Thailand/DTV e-Visa", "Thailand/Thailand Privilege (Elite Visa)",
                          "Thailand/Thailand Immigration", "Singapore/ICA e-Services",
                          "Singapore/SG Arrival Card", "Malaysia/Malaysia Digital Arrival Card",
                          "Malaysia/eVISA Malaysia"}));
    EXPECT_EQ(sitesOf("Thailand")->front().url, url(hosts::kTm30, "/tm30/"));
    EXPECT_EQ(sitesOf("Thailand")->at(1).url, url(hosts::kTdac, "/arrival-card"));
    // The flag is two regional indicator characters, S and G. A country without a flag of its own
    // gets a globe instead.
    EXPECT_EQ(_countryLabel("Singapore"), "\U0001F1F8\U0001F1EC Singapore");
    EXPECT_EQ(_countryLabel("Atlantis"), "\U0001F30D Atlantis");
    EXPECT_EQ(firstOrNull(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(lastOrNull(std::vector<int>{1, 2}), 2);
}

struct DefaultsRow {
    const char* name;
    // An empty value leaves the key out of the store, which is not the same as storing an empty
    // text.
    std::optional<std::string> country, site;
    std::string expectCountry, expectSite;
};

class StoredLauncherDefaults : public testing::TestWithParam<DefaultsRow> {};

TEST_P(StoredLauncherDefaults, SelectionFollowsValidStoredBookmark) {
    const auto& r = GetParam();
    Screen s;
    if (r.country) s.kv->entries["launcher.default.country"] = *r.country;
    if (r.site) s.kv->entries["launcher.default.site"] = *r.site;
    s.start();
    EXPECT_EQ(s.state->selectedCountry(), r.expectCountry);
    EXPECT_EQ(s.state->selectedSiteUrl(), r.expectSite);
    EXPECT_EQ(s.state->addressField(), r.expectSite);
    EXPECT_EQ(s.state->currentUri().text(), r.expectSite);
    // A stored value that does not fit is passed over while reading and is not corrected in the
    // store.
    EXPECT_TRUE(s.kv->writeLog.empty());
}

// The country is judged first, and the site counts only if it belongs to that country. Malaysia
// with the TM30 address therefore keeps Malaysia and falls back to its first site, /mdac/main. An
// unknown or missing country drops the stored site too, even a valid one, and gives Thailand with
// TM30.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredLauncherDefaults,
    testing::Values(
        DefaultsRow{"nothing_stored", {}, {}, "Thailand", url(hosts::kTm30, "/tm30/")},
        DefaultsRow{"singapore_arrival_card", "Singapore", url(hosts::kSingaporeEservices, "/sgarrivalcard/"),
                    "Singapore", url(hosts::kSingaporeEservices, "/sgarrivalcard/")},
        DefaultsRow{"site_of_other_country_gives_first_site", "Malaysia", url(hosts::kTm30, "/tm30/"), "Malaysia",
                    url(hosts::kMalaysiaOnline, "/mdac/main")},
        DefaultsRow{"unknown_country_ignores_site", "Atlantis", url(hosts::kTdac, "/arrival-card"), "Thailand",
                    url(hosts::kTm30, "/tm30/")},
        DefaultsRow{"site_without_country_ignored", {}, url(hosts::kTdac, "/arrival-card"), "Thailand",
                    url(hosts::kTm30, "/tm30/")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LauncherDefaults, UnreadableStoreStillShowsTheWebView) {
    // Covers two separate points of failure: the store cannot be opened, or it opens and then the
    // read fails. Both have to end in the built-in default and a usable screen.
    for (bool failOpen : {true, false}) {
        Screen s;
        s.kv->failOpen = failOpen;
        s.kv->failReads = !failOpen;
        // The capture has to begin before `start()`, where the message is written, and be
        // collected before the next pass begins another.
        testing::internal::CaptureStderr();
        s.start();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.state->webViewReady());
        EXPECT_EQ(s.state->selectedCountry(), "Thailand");
        EXPECT_EQ(s.state->addressField(), url(hosts::kTm30, "/tm30/"));
        EXPECT_NE(s.state->status().find("Could not read the startup bookmark"), std::string::npos);
        EXPECT_NE(err.find("startup bookmark"), std::string::npos);
    }
}

TEST(LauncherDefaults, SetStartupWritesBothKeys) {
    Screen s(std::nullopt, true);
    s.state->selectCountry("Singapore");
    // Picking a country also picks its first site, so saving right afterwards stores a pair that
    // belongs together.
    EXPECT_EQ(s.state->selectedSiteUrl(), url(hosts::kSingaporeIca, "/"));
    test::runTask(s.state->_saveLauncherDefaults());
    EXPECT_EQ(s.kv->entries["launcher.default.country"], "Singapore");
    EXPECT_EQ(s.kv->entries["launcher.default.site"], url(hosts::kSingaporeIca, "/"));
    EXPECT_EQ(s.state->status(), "Saved startup bookmark");
}

TEST(LauncherDefaults, FailedSaveLeavesStatus) {
    Screen s(std::nullopt, true);
    s.kv->failWrites = true;
    // The error reaches the caller, and the status shows that the success text is set after the
    // writes, not before them.
    EXPECT_THROW(test::runTask(s.state->_saveLauncherDefaults()), std::runtime_error);
    EXPECT_EQ(s.state->status(), "Ready");
}

// The given address decides the page and the address bar, while the stored bookmark still decides
// the selected country. The two can therefore differ, as here with example.org and Malaysia.
TEST(LauncherDefaults, CommandLineAddressWinsWithoutTouchingTheBookmark) {
    Screen s("https://example.org/start");
    s.kv->entries["launcher.default.country"] = "Malaysia";
    s.start();
    EXPECT_EQ(s.state->addressField(), "https://example.org/start");
    EXPECT_EQ(s.state->currentUri().host(), "example.org");
    EXPECT_EQ(s.state->selectedCountry(), "Malaysia");
    EXPECT_TRUE(s.kv->writeLog.empty());
}

TEST(CataloguePick, CountryLoadsNothingSiteLoads) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    s.state->selectCountry("Singapore");
    EXPECT_TRUE(web->log.size() == 2);  // the two handler registrations only
    // Picking a site is a navigation: it asks the web view to load and moves `currentUri` at once,
    // without waiting for the page to report back.
    test::runTask(s.state->selectSite(url(hosts::kSingaporeEservices, "/sgarrivalcard/")));
    EXPECT_EQ(web->log.back(), "load " + url(hosts::kSingaporeEservices, "/sgarrivalcard/"));
    EXPECT_EQ(s.state->currentUri().host(), hosts::kSingaporeEservices);
}

TEST(Go, TrimsAndIgnoresUnparsableText) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    s.state->setAddressField("  https://tdac.immigration.go.th/arrival-card  ");
    test::runTask(s.state->_go());
    EXPECT_EQ(web->log.back(), "load https://tdac.immigration.go.th/arrival-card");
    EXPECT_EQ(s.state->currentUri().text(), "https://tdac.immigration.go.th/arrival-card");
    auto before = web->log.size();
    // The bracket opens an IPv6 host that is never closed, so the text does not parse. Neither a
    // load nor a change of `currentUri` may follow; the previous page stays current.
    s.state->setAddressField("http://[bad");
    test::runTask(s.state->_go());
    EXPECT_EQ(web->log.size(), before);
    EXPECT_EQ(s.state->currentUri().text(), "https://tdac.immigration.go.th/arrival-card");
}

// No controller is attached, so there is nothing to load into; the address must still be recorded
// and the flow must end without an error.
TEST(Go, WithoutWebViewSetsCurrentUriOnly) {
    Screen s(std::nullopt, true);
    s.state->setAddressField("https://www.ica.gov.sg/");
    test::runTask(s.state->_go());
    EXPECT_EQ(s.state->currentUri().host(), "www.ica.gov.sg");
}

TEST(WebViewCreated, RegistersBothHandlersInTheHookWorld) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    EXPECT_EQ(web->log, (std::vector<std::string>{"handler pelmoraCredentialsSubmit", "handler pelmoraTdacPhoneSubmit"}));
    // The handlers have to be in the same script world as the page hooks that call them, since a
    // handler registered in one world is not visible from another.
    EXPECT_EQ(web->handlerWorlds["pelmoraCredentialsSubmit"], kPageHookWorld);
    EXPECT_EQ(web->handlerWorlds["pelmoraTdacPhoneSubmit"], kPageHookWorld);
    EXPECT_EQ(s.state->webViewController(), web);
}

TEST(PageLoad, UpdatesBarAndNavigationThenRunsHooks) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->log.clear();
    web->back = true;
    // The finished page has a different address, so it replaces the text left in the bar.
    s.state->setAddressField("typed but not submitted");
    test::runTask(s.state->onPageLoadFinished("https://tdac.immigration.go.th/arrival-card/step2"));
    EXPECT_EQ(s.state->addressField(), "https://tdac.immigration.go.th/arrival-card/step2");
    EXPECT_EQ(s.state->currentUri().text(), "https://tdac.immigration.go.th/arrival-card/step2");
    EXPECT_TRUE(s.state->canGoBack());
    EXPECT_FALSE(s.state->canGoForward());
    // Guards the two index reads below. More entries may follow, because the hooks run after the
    // history reads.
    ASSERT_GE(web->log.size(), 2u);
    EXPECT_EQ(web->log[0], "canGoBack");
    EXPECT_EQ(web->log[1], "canGoForward");
}

// A web view platform whose cookie jar writes into the web view's log, so that the order of
// the page-load steps shows in one list.
class LoggingWebViews : public WebViewFactory {
public:
    // The jar keeps a reference to the caller's vector, so that vector must stay alive for as long
    // as the jar is used.
    explicit LoggingWebViews(std::vector<std::string>& log) : jar_(std::make_shared<Jar>(log)) {}
    // No widget is needed here: the tests hand their fake controller to `onWebViewCreated`
    // themselves.
    _GtkWidget* create(const std::string&, WebViewCallbacks) override { return nullptr; }
    std::shared_ptr<CookieJar> cookieJar() override { return jar_; }

private:
    struct Jar : CookieJar {
        explicit Jar(std::vector<std::string>& l) : log(l) {}
        // The address is taken by value, so the coroutine keeps its own copy and does not depend
        // on the caller's string after a suspension.
        Task<std::vector<Cookie>> getCookies(std::string u) override {
            log.push_back("getCookies " + u);
            co_return std::vector<Cookie>{};
        }
        Task<void> setCookie(std::string, Cookie c) override {
            log.push_back("setCookie " + c.name);
            co_return;
        }
        Task<void> removeAllCookies() override {
            log.push_back("removeAllCookies");
            co_return;
        }
        std::vector<std::string>& log;
    };
    std::shared_ptr<Jar> jar_;
};

TEST(PageLoad, CookieSaveThenLoginHookThenTdacHookThenLoginFill) {
    const std::string page = url(hosts::kTdac, "/arrival-card/login");
    Screen s;
    auto web = std::make_shared<test::FakeWebViewController>();
    // The fake web view has to exist first, as its log is what the jar writes into, and the
    // factory has to be in place before `start()`.
    s.platform.webViews = std::make_shared<LoggingWebViews>(web->log);
    s.start();
    // A login saved for the page's origin and the active profile gives the last step something to
    // fill in.
    test::runTask(s.state->savedLogins().store().save(std::string("https://") + hosts::kTdac, "pw", "seed-1", "u"));
    test::runTask(s.state->onWebViewCreated(web));
    web->log.clear();
    test::runTask(s.state->onPageLoadFinished(page));
    const std::string hook = std::string("evaluate [") + kPageHookWorld + "]";
    // Entries with a world name are the two page hooks; the bare "evaluate" is the login fill,
    // which runs in the page's default world. The cookies are read before any of them.
    EXPECT_EQ(web->log, (std::vector<std::string>{"canGoBack", "canGoForward", "getCookies " + page, hook, hook,
                                                  "evaluate"}));
    // The snapshot key is made of the profile id and the host. It is written although the jar
    // returned no cookies, so an empty jar is recorded as well.
    EXPECT_EQ(s.kv->writeLog.back(), "cookies::seed-1::" + std::string(hosts::kTdac));
}

TEST(PageLoad, WithoutAVaultKeyTheFirstSaveSaysOnceThatSignInsLastTheRun) {
    const std::string page = url(hosts::kTdac, "/arrival-card/");
    Screen s;
    s.scope.setVaultKey(nullptr);
    auto web = std::make_shared<test::FakeWebViewController>();
    s.platform.webViews = std::make_shared<LoggingWebViews>(web->log);
    s.start();
    test::runTask(s.state->onWebViewCreated(web));
    test::runTask(s.state->onPageLoadFinished(page));
    EXPECT_EQ(s.state->status(), CookieSnapshots::kNotKeptNotice);
    // Resets the status so that a second notice would be noticed. The notice belongs to the first
    // save of the run, not to each page.
    s.state->setStatus("Ready");
    test::runTask(s.state->onPageLoadFinished(page));
    EXPECT_EQ(s.state->status(), "Ready");
    // Other keys may be written; what must stay out of the store without a key is cookie
    // snapshots.
    for (const auto& key : s.kv->writeLog) EXPECT_FALSE(key.starts_with("cookies::")) << key;
}

TEST(PageLoad, NoAddressChangesNothing) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->log.clear();
    auto field = s.state->addressField();
    // A load can finish without an address. The whole sequence is then skipped, including the
    // history reads, which would have left entries in the log.
    test::runTask(s.state->onPageLoadFinished(std::nullopt));
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(s.state->addressField(), field);
}

TEST(PageLoad, AnErrorEndsTheSequenceForThatPage) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    // The failure comes in the second history read. That `currentUri` keeps its old value shows
    // that the page is taken over after both reads have succeeded.
    web->failOn = "canGoForward";
    auto before = s.state->currentUri().text();
    EXPECT_THROW(test::runTask(s.state->onPageLoadFinished("https://www.ica.gov.sg/x")), std::runtime_error);
    EXPECT_EQ(s.state->currentUri().text(), before);
    EXPECT_FALSE(s.state->canGoBack());
}

// Stop is there only while a page loads; a stop between loads must not reach the engine.
TEST(Navigation, StopActsOnlyWhileAPageLoadsAndReloadCanBypassTheCache) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->log.clear();
    // Nothing is loading yet, so this call has to leave no "stop" in the log; the same call after
    // the load state below leaves one.
    s.state->stopLoading();
    s.state->onLoadStateChanged({"https://www.ica.gov.sg/", true, 0.3});
    s.state->stopLoading();
    test::runTask(s.state->reloadBypassingCache());
    // Those reads run as a task of their own, so their position among the other entries is not
    // fixed and is left out of the comparison.
    std::vector<std::string> asked;  // the history reads after the load started aside
    for (const auto& entry : web->log)
        if (!entry.starts_with("canGo")) asked.push_back(entry);
    EXPECT_EQ(asked, (std::vector<std::string>{"stop", "reload bypassing cache"}));
    EXPECT_DOUBLE_EQ(s.state->loadProgress(), 0.3);
}

TEST(ProfileSwitch, ActivatesReloadsAndReports) {
    Screen s(std::nullopt, true);
    s.scope.profilesProvider().add(PassportProfile{});
    // The id is read back from the list because the profile was added without one being set here.
    auto second = s.scope.profilesProvider().get()->back()->id;
    auto web = s.attachWebView();
    web->log.clear();
    test::runTask(s.state->switchProfile(second));
    EXPECT_EQ(s.state->activeProfileId(), second);
    // This screen has no cookie jar, so the reload is the only call expected of the web view.
    EXPECT_EQ(web->log, std::vector<std::string>{"reload"});
    EXPECT_EQ(s.state->status(), "Switched profile");
    // An empty choice is ignored and does not clear the active profile.
    test::runTask(s.state->switchProfile(std::nullopt));
    EXPECT_EQ(s.state->activeProfileId(), second);
}

TEST(ProfileSwitch, FailedReloadKeepsNewProfileWithoutStatus) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->failOn = "reload";
    EXPECT_THROW(test::runTask(s.state->switchProfile("b-profile")), std::runtime_error);
    // The switch takes effect before the reload and is not rolled back when the reload fails. The
    // status text comes after the reload, so it stays unchanged.
    EXPECT_EQ(s.state->activeProfileId(), "b-profile");
    EXPECT_EQ(s.state->status(), "Ready");
}

TEST(ProfileSwitch, ChoosingTheActiveProfileAgainDoesNothing) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->log.clear();
    // Counted before the call, because starting the screen may already have caused redraws.
    // Choosing the same profile must not even redraw.
    const int redraws = s.view.redraws;
    test::runTask(s.state->switchProfile("seed-1"));
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(s.state->status(), "Ready");
    EXPECT_EQ(s.view.redraws, redraws);
}

// The screen with a cookie jar, as it runs with a real web view.
struct ScreenWithJar : Screen {
    std::shared_ptr<test::FakeCookieJar> jar = std::make_shared<test::FakeCookieJar>();
    ScreenWithJar() : Screen(std::nullopt, false) {
        start();
        // The snapshots belong to the state, so their store can be exchanged once `start()` has
        // created it. It uses the same key-value store and the same vault key as the rest of the
        // screen.
        state->cookieSnapshots().store() = ProfileCookieStore(kv, jar, test::testVaultKey());
    }
};

// When the active traveller goes, in the course of a page load.
struct RemovalRow {
    const char* name;
    // The two moments differ in kind: before the load there is no active profile to save for,
    // while during the jar read the id was valid when the save began.
    bool beforeTheLoad, whileTheJarIsRead;
    bool snapshotSaved;
};

class ActiveTravellerRemoved : public ::testing::TestWithParam<RemovalRow> {};

TEST_P(ActiveTravellerRemoved, NoSnapshotIsSavedUnderTheRemovedId) {
    const auto& row = GetParam();
    ScreenWithJar s;
    auto web = s.attachWebView();
    auto remove = [&] { s.scope.profilesProvider().remove("seed-1"); };
    if (row.beforeTheLoad) remove();
    // The fake calls this in the middle of the cookie read. An id taken before that wait is out of
    // date after it, so the save has to look at the profile again before it writes.
    if (row.whileTheJarIsRead) s.jar->whileReading = remove;
    s.jar->cookiesByUrl["https://a.example/"] = {Cookie{.name = "sid", .value = "1", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
    test::runTask(s.state->onPageLoadFinished("https://a.example/"));
    // Written as a count, so that looking for the snapshot does not create an entry as
    // `operator[]` would.
    EXPECT_EQ(s.kv->entries.count("cookies::seed-1::a.example"), row.snapshotSaved ? 1u : 0u);
    EXPECT_EQ(s.state->activeProfileId(), row.snapshotSaved ? std::optional<std::string>("seed-1") : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Rows, ActiveTravellerRemoved,
                         ::testing::Values(RemovalRow{"NotRemoved", false, false, true},
                                           RemovalRow{"BeforeTheLoad", true, false, false},
                                           RemovalRow{"WhileTheJarIsRead", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageLoad, ASnapshotTheKeyCannotOpenStillLoadsThePageAndSaysSo) {
    ScreenWithJar s;
    {  // Sealed under a key the keyring no longer has.
        // A jar of its own, so the screen's jar stays empty and any cookie found there later could
        // only come from the restore.
        auto jar = std::make_shared<test::FakeCookieJar>();
        jar->cookiesByUrl["https://a.example/"] = {Cookie{.name = "sid", .value = "1", .domain = std::nullopt, .path = "/", .expiresDateMs = 1}};
        // It shares the screen's store but uses a freshly made key, so the snapshot lands under
        // the entry that the screen will look up and cannot open.
        ProfileCookieStore elsewhere(s.kv, jar, std::make_shared<const VaultKey>(VaultFile::newKey()));
        test::runTask(elsewhere.saveFor("seed-1", "https://a.example/"));
    }
    auto web = s.attachWebView();
    s.state->setAddressField("https://a.example/");
    test::runTask(s.state->_go());
    EXPECT_EQ(web->currentUrl(), "https://a.example/");
    // The restore fails before it hands a cookie to the jar, and the page is loaded regardless.
    EXPECT_TRUE(s.jar->setCookies.empty());
    EXPECT_EQ(s.state->status(), "Could not restore the profile's cookies for a.example: cookie snapshot "
                                 "cookies::seed-1::a.example cannot be opened with the vault's key");
}

TEST(ProfileSwitch, EmptiesTheJarAndRestoresEverySiteOfTheNewProfileBeforeTheReload) {
    ScreenWithJar s;
    // These entries are plain JSON, not sealed; the store reads them as well although it holds a
    // vault key.
    s.kv->entries["cookies::b-profile::a.example"] = R"([{"name":"a","value":"1"}])";
    s.kv->entries["cookies::b-profile::b.example"] = R"([{"name":"b","value":"2"}])";
    s.kv->entries["cookies::seed-1::a.example"] = R"([{"name":"previous","value":"0"}])";
    auto web = s.attachWebView();
    web->log.clear();
    s.jar->log.clear();
    test::runTask(s.state->switchProfile("b-profile"));
    // The jar is emptied first, or the previous profile's cookies would mix with the new ones. The
    // snapshot of seed-1 for the same host must not be picked up.
    EXPECT_EQ(s.jar->log, (std::vector<std::string>{"removeAllCookies", "setCookie a", "setCookie b"}));
    EXPECT_EQ(web->log, std::vector<std::string>{"reload"});
    EXPECT_EQ(s.state->status(), "Switched profile");
}

TEST(ProfileSwitch, ABrokenSnapshotStillReloadsAndSaysWhichSite) {
    ScreenWithJar s;
    // Cut off after the opening brackets, so it cannot be parsed. One bad snapshot costs the
    // cookies of its own site, and the status names that site.
    s.kv->entries["cookies::b-profile::a.example"] = "[{";
    s.kv->entries["cookies::b-profile::b.example"] = R"([{"name":"b","value":"2"}])";
    auto web = s.attachWebView();
    web->log.clear();
    test::runTask(s.state->switchProfile("b-profile"));
    EXPECT_EQ(web->log, std::vector<std::string>{"reload"});
    EXPECT_EQ(s.state->status(), "Switched profile; could not restore its cookies for a.example");
}

TEST(ProfileSwitch, AJarThatCannotBeEmptiedIsNotReloaded) {
    ScreenWithJar s;
    auto web = s.attachWebView();
    web->log.clear();
    // While the jar cannot be emptied it still holds the previous profile's cookies, and a reload
    // would send them under the new profile. The switch itself stands, and the status gives the
    // reason.
    s.jar->fail = true;
    test::runTask(s.state->switchProfile("b-profile"));
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(s.state->status(), "Switched profile, but its cookies could not be set: cookie store failed");
}

// A store that cannot give the cookies: the page loads all the same, and the status says why.
struct RestoreFaultRow {
    const char* name;
    // Applied after the screen has started, so the fault hits the restore and not the reading of
    // the startup bookmark.
    std::function<void(ScreenWithJar&)> damage;
    std::string reason;
};

class RestoreFault : public testing::TestWithParam<RestoreFaultRow> {};

TEST_P(RestoreFault, GoStillLoadsThePageAndSaysSo) {
    ScreenWithJar s;
    auto web = s.attachWebView();
    GetParam().damage(s);
    s.state->setAddressField("https://tdac.immigration.go.th/arrival-card");
    test::runTask(s.state->_go());
    EXPECT_EQ(web->log.back(), "load https://tdac.immigration.go.th/arrival-card");
    EXPECT_EQ(s.state->currentUri().text(), "https://tdac.immigration.go.th/arrival-card");
    EXPECT_EQ(s.state->status(),
              "Could not restore the profile's cookies for tdac.immigration.go.th: " + GetParam().reason);
}

// The rows follow the path of a restore: open the store, read the entry, parse it, hand the
// cookies to the jar. Each fault has its own reason text.
INSTANTIATE_TEST_SUITE_P(
    Rows, RestoreFault,
    testing::Values(
        RestoreFaultRow{"StoreFailsOnRead", [](ScreenWithJar& s) { s.kv->failReads = true; }, "store cannot be read"},
        RestoreFaultRow{"StoreCannotBeOpened", [](ScreenWithJar& s) { s.kv->failOpen = true; },
                        "store cannot be opened"},
        RestoreFaultRow{"MalformedSnapshot",
                        [](ScreenWithJar& s) {
                            // The text breaks off inside the value "tok", which leaves the string,
                            // the object and the array open.
                            s.kv->entries["cookies::seed-1::tdac.immigration.go.th"] = R"([{"name":"sid","value":"tok)";
                        },
                        "cookie snapshot cookies::seed-1::tdac.immigration.go.th is not valid JSON"},
        RestoreFaultRow{"JarFails",
                        [](ScreenWithJar& s) {
                            // A well-formed snapshot gets the restore past parsing, so the jar's
                            // failure is the one reported.
                            s.kv->entries["cookies::seed-1::tdac.immigration.go.th"] = R"([{"name":"sid","value":"1"}])";
                            s.jar->fail = true;
                        },
                        "cookie store failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Start, TheNewWebViewRequestsTheStartPageAndNothingLoadsItAgain) {
    Screen s;
    std::shared_ptr<test::FakeWebViewController> web;
    // As the widget does: the redraw that shows the page area creates the web view.
    s.view.onRedraw = [&] {
        // A redraw can come before `state` has been assigned, hence the null check. The check on
        // `web` keeps later redraws from creating a second web view.
        if (s.state && s.state->webViewReady() && !web) {
            web = std::make_shared<test::FakeWebViewController>();
            s.state->run(s.state->onWebViewCreated(web), "web view created");
        }
    };
    s.start();
    // That something does not happen cannot be waited for, so the loop is given a fixed time in
    // which a stray load would show up.
    test::pumpFor(100ms);
    ASSERT_TRUE(web);
    for (const auto& entry : web->log) EXPECT_EQ(entry.rfind("load", 0), std::string::npos) << entry;
}


TEST(ActiveProfile, DeletedActiveProfileResolvesToNone) {
    Screen s(std::nullopt, true);
    ASSERT_NE(s.state->activeProfile(), nullptr);
    EXPECT_TRUE(s.state->autofillEnabled());
    s.scope.profilesProvider().remove("seed-1");
    // The state looks the profile up again when asked, so a deletion elsewhere shows at once in
    // the profile, its line, its id and the autofill switch.
    EXPECT_EQ(s.state->activeProfile(), nullptr);
    EXPECT_FALSE(s.state->autofillEnabled());
    EXPECT_EQ(s.state->activeProfileLine(), "No active profile");
    EXPECT_EQ(s.state->activeProfileId(), std::nullopt);
}

TEST(Lifetime, FlowsAfterLeaveDoNotTouchTheView) {
    Screen s(std::nullopt, true);
    // After `leave()` the flows may still run to their end, but they must not redraw or change the
    // status, since the view may be gone by then.
    s.state->leave();
    int before = s.view.redraws;
    s.state->selectCountry("Malaysia");
    test::runTask(s.state->_saveLauncherDefaults());
    EXPECT_EQ(s.view.redraws, before);
    EXPECT_EQ(s.state->status(), "Ready");
}

struct WarningRow {
    const char* name;
    std::string page;
    std::optional<std::string> message;  // the bar's text; none: no bar
    std::optional<std::string> opens;    // what the bar's button loads
};

class SiteWarningBar : public testing::TestWithParam<WarningRow> {};

TEST_P(SiteWarningBar, FollowsThePageAndItsButtonOpensTheOfficialForm) {
    const auto& r = GetParam();
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    s.state->setAddressField(r.page);
    test::runTask(s.state->_go());
    const auto warning = s.state->siteWarning();
    // Reduces the warning to its text, with no bar mapped to an empty value, so that one
    // comparison covers both kinds of row.
    EXPECT_EQ(warning ? std::optional(warning->message) : std::nullopt, r.message);
    web->log.clear();
    test::runTask(s.state->openOfficialSite());
    // With no warning there is no official form to go to, so pressing the button must neither load
    // nor move the current page.
    if (!r.opens) {
        EXPECT_TRUE(web->log.empty());
        EXPECT_EQ(s.state->currentUri().text(), r.page);
        return;
    }
    EXPECT_EQ(web->log, std::vector<std::string>{"load " + *r.opens});
    EXPECT_EQ(s.state->addressField(), *r.opens);
    // The bar goes away because the current page is now the official one, not because the button
    // was pressed.
    EXPECT_EQ(s.state->siteWarning(), std::nullopt);
}

// The button leads to the official https address even from an http page. The word "arrival" in the
// path of an otherwise unrelated host is not enough for a warning.
INSTANTIATE_TEST_SUITE_P(
    Rows, SiteWarningBar,
    testing::Values(
        WarningRow{"tdac_look_alike", "https://tdac-thailand-online.example/apply",
                   std::string("This is not the official site. The official TDAC arrival card is free: open ") +
                       hosts::kTdac,
                   url(hosts::kTdac, "/")},
        WarningRow{"tm30_look_alike_over_http", "http://tm30-report.example/form",
                   std::string("This is not the official site. The official TM30 residence notification is free: open ") +
                       hosts::kTm30,
                   url(hosts::kTm30, "/tm30/")},
        WarningRow{"official_tdac", url(hosts::kTdac, "/arrival-card"), std::nullopt, std::nullopt},
        WarningRow{"unrelated_site", "https://example.org/arrival", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserScreenStateProfiles, EditingTheActiveProfileReplacesIt) {
    test::BrowserStateHarness h("https://example.org/");
    // The callback plays the user: it changes the model the editor was opened with and returns the
    // profile to save, or an empty value for Cancel.
    h.view.editorAnswer = [](ProfileEditorModel& e) {
        e.setText(ProfileField::placeOfBirth, "NEW ORVALE");
        return e.result(localToday());
    };
    test::runTask(h.state->_editActiveProfile());
    ASSERT_EQ(h.view.editors.size(), 1u);
    EXPECT_EQ(h.view.editors[0].title, "Edit profile");
    auto list = h.state->profiles();
    ASSERT_EQ(list->size(), 1u);
    // One profile with the same id shows that the edit replaced the entry and did not add another.
    EXPECT_EQ(list->front()->id, "seed-1");
    EXPECT_EQ(list->front()->placeOfBirth, "NEW ORVALE");
    EXPECT_EQ(h.state->status(), "Saved profile");

    h.view.editorAnswer = [](ProfileEditorModel&) { return std::optional<PassportProfile>(); };
    auto before = h.state->profiles();
    test::runTask(h.state->_editActiveProfile());
    EXPECT_EQ(h.state->profiles(), before) << "Cancel changes nothing";

    h.setActiveProfile(std::string("nobody"));
    test::runTask(h.state->_editActiveProfile());
    // The count is still 2, from the saved edit and the cancelled one; the third call opened
    // nothing.
    EXPECT_EQ(h.view.editors.size(), 2u) << "no active profile, no editor";
}

TEST(BrowserScreenStateProfiles, TheStatusRowWarnsWhileAnExpiringPassportIsActive) {
    test::BrowserStateHarness h("https://example.org/");
    EXPECT_EQ(h.state->activeProfileWarning(), "");
    PassportProfile soon = seedProfile();
    // Counted from today, so the row keeps its meaning on whatever day it runs. The sum is made in
    // days, which carries over month and year ends, and 40 days is well inside the six months the
    // warning names.
    const auto expiry = std::chrono::sys_days(localToday()) + std::chrono::days(40);
    soon.dateOfExpiry = isoDate(std::chrono::year_month_day(expiry));
    // `soon` is a copy of the seed profile and keeps its id, so it takes the place of the active
    // one.
    h.scope.profilesProvider().replace(soon);
    EXPECT_EQ(h.state->activeProfileWarning(), "Passport expires on " + soon.dateOfExpiry +
                                                   " (in 40 days): Thailand requires six months' validity");
    h.setActiveProfile(std::string("nobody"));
    EXPECT_EQ(h.state->activeProfileWarning(), "") << "only the active profile's passport counts";
}

// The web view moves on its own (a redirect, history, a page that never finishes loading): the
// bar and the current page follow it, and the status tells while it loads.
TEST(LoadState, BarFollowsTheWebViewAndTheStatusTellsWhileLoading) {
    Screen s(std::nullopt, true);
    auto web = s.attachWebView();
    web->back = true;
    const std::string slow = url(hosts::kTdac, "/arrival-card/never-ends");
    s.state->onLoadStateChanged({slow, true, 0.1});
    EXPECT_EQ(s.state->addressField(), slow);
    EXPECT_EQ(s.state->currentUri().text(), slow);
    EXPECT_EQ(s.state->status(), std::string("Loading ") + hosts::kTdac + "...");
    EXPECT_TRUE(s.state->loading());
    EXPECT_DOUBLE_EQ(s.state->loadProgress(), 0.1);
    // Address, status and progress change at once, but the back flag is asked of the web view in a
    // task of its own, so it needs the loop to run.
    ASSERT_TRUE(test::pumpUntil([&] { return s.state->canGoBack(); }, 5s));

    // A redirect while loading: the status names the new host.
    const std::string moved = "https://www.ica.gov.sg/moved";
    s.state->onLoadStateChanged({moved, true, 0.5});
    EXPECT_EQ(s.state->addressField(), moved);
    EXPECT_EQ(s.state->status(), "Loading www.ica.gov.sg...");

    s.state->onLoadStateChanged({moved, false, 1.0});
    EXPECT_FALSE(s.state->loading());
    // The loading text was the state's own, so the end of the load puts "Ready" in its place.
    EXPECT_EQ(s.state->status(), "Ready");
}

TEST(LoadState, AStatusWrittenDuringTheLoadStandsAfterIt) {
    Screen s(std::nullopt, true);
    s.attachWebView();
    const std::string page = url(hosts::kTm30, "/tm30/list");
    s.state->onLoadStateChanged({page, true, 0.2});
    // Stands for any other flow that reports something during a load. Later progress and the end
    // of the load may replace the state's own loading text, but not this one.
    s.state->setStatus("Switched profile");
    s.state->onLoadStateChanged({page, true, 0.6});
    EXPECT_EQ(s.state->status(), "Switched profile");
    s.state->onLoadStateChanged({page, false, 1.0});
    EXPECT_EQ(s.state->status(), "Switched profile");
}

// Progress at the same address leaves what the user is typing in the bar.
TEST(LoadState, TypingInTheBarSurvivesProgressOfTheSamePage) {
    Screen s(std::nullopt, true);
    s.attachWebView();
    // The load reports the address that is already current. The bar is rewritten when the address
    // changes, so an unchanged one leaves the half-typed text alone.
    const std::string page = s.state->currentUri().text();
    s.state->setAddressField("tdac.immig");
    s.state->onLoadStateChanged({page, true, 0.4});
    s.state->onLoadStateChanged({page, false, 1.0});
    EXPECT_EQ(s.state->addressField(), "tdac.immig");
    EXPECT_EQ(s.state->currentUri().text(), page);
}
