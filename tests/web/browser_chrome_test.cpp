// The browser screen's own controls, used as a user would, over a real web view.
#include <gtest/gtest.h>

#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>

#include "core/site_hosts.h"
#include "support/real_browser_screen.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

namespace {

const std::string kTdacFree =
    std::string("This is not the official site. The official TDAC arrival card is free: open ") + hosts::kTdac;

Gtk::Label* labelWithText(Gtk::Widget& root, const std::string& text) {
    auto found = test::findWidgets<Gtk::Label>(root, [&](Gtk::Label& l) { return l.get_text().raw() == text; });
    return found.size() == 1 ? found[0] : nullptr;
}

Gtk::Button* autofillButton(Gtk::Widget& root) {
    auto found =
        test::findWidgets<Gtk::Button>(root, [](Gtk::Button& b) { return labelWithText(b, "Autofill") != nullptr; });
    return found.size() == 1 ? found[0] : nullptr;
}

}  // namespace

// A look-alike of the arrival card: the bar says so above the page, Autofill refuses with the
// same words, and the bar's button leaves for the official site.
TEST(BrowserChromeWeb, LookAlikeShowsTheWarningBarAndItsButtonOpensTheOfficialSite) {
    const std::string lookAlike = "http://tdac-thailand-online.example/apply";
    RealScreen s(lookAlike);
    s.server.serve("/apply", {"<title>Apply</title><h1>Thailand Digital Arrival Card – fast track</h1>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(lookAlike));
    auto* text = labelWithText(*s.screen, kTdacFree);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return test::shownOnScreen(*text); }, 5s));
    auto* open = s.button("Open the official site");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(test::shownOnScreen(*open));

    auto* autofill = autofillButton(*s.screen);
    ASSERT_NE(autofill, nullptr);
    autofill->activate();
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().status() == kTdacFree; }, 20s));

    open->activate();
    const std::string official = std::string("https://") + hosts::kTdac + "/";
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().currentUri().text() == official; }, 20s));
    EXPECT_FALSE(test::shownOnScreen(*text));
}

// A page that never finishes loading: the bar, the current page and the look-alike warning
// follow the document really shown, and the status says it is still loading.
TEST(BrowserChromeWeb, APageThatNeverFinishesIsTheOneInTheBar) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    const std::string stuck = "http://tdac-thailand-online.example/stuck";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    // Enough bytes for the engine to start showing the document before it ends.
    s.server.serve("/stuck", {.body = "<title>Stuck</title><h1>Arrival card</h1>" + std::string(8192, ' '),
                              .neverEnds = true});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    auto& state = s.screen->state();

    test::runTask(state.webViewController()->loadUrl(stuck));  // as a link on the page would
    ASSERT_TRUE(test::pumpUntil([&] { return state.currentUri().text() == stuck; }, 20s));
    auto title = [&] { return test::runTask(state.webViewController()->evaluateJavascript("document.title", "")); };
    ASSERT_TRUE(test::pumpUntil([&] { return title() == nlohmann::json("Stuck"); }, 20s));
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.addressField(), stuck);
    EXPECT_EQ(state.status(), "Loading tdac-thailand-online.example...");
    auto entries = test::findWidgets<Gtk::Entry>(
        *s.screen, [](Gtk::Entry& e) { return e.get_placeholder_text().raw() == "Search or enter address"; });
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->get_text().raw(), stuck);
    EXPECT_NE(labelWithText(*s.screen, kTdacFree), nullptr);
}

// A redirect and the way back: the bar shows where the web view really is.
TEST(BrowserChromeWeb, RedirectsAndHistoryMoveTheBar) {
    const std::string start = "http://tm30.immigration.go.th/tm30/";
    const std::string old = "http://tdac.immigration.go.th/old";
    const std::string moved = "http://tdac.immigration.go.th/arrival-card";
    RealScreen s(start);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.server.serve("/old", {.body = "", .redirectTo = "/arrival-card"});
    s.server.serve("/arrival-card", {"<title>TDAC</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(start));
    auto& state = s.screen->state();
    state.setAddressField(old);
    test::runTask(state._go());
    ASSERT_TRUE(s.waitForPage(moved));
    ASSERT_TRUE(test::pumpUntil([&] { return !state.loading() && state.canGoBack(); }, 20s));
    EXPECT_EQ(state.status(), "Ready");
    test::runTask(state.goBack());
    ASSERT_TRUE(s.waitForPage(start));
    ASSERT_TRUE(test::pumpUntil([&] { return state.canGoForward(); }, 20s));
}

// Autofill on the official arrival card: the progress bar advances per field; Stop ends the run
// between two fields, what was filled stays and the rest is reported not filled.
TEST(BrowserChromeWeb, AutofillShowsProgressAndStopsBetweenTwoFields) {
    const std::string start = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(start);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(start));
    auto& state = s.screen->state();
    auto web = std::dynamic_pointer_cast<WebKitWebViewController>(state.webViewController());
    ASSERT_NE(web, nullptr);
    // The form under its official address; its clock runs only 5x faster, so the run lasts.
    const std::string card = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=5";
    webkit_web_view_load_html(web->view(), test::readFixture("pages/tdac_arrival_card.html").c_str(), card.c_str());
    ASSERT_TRUE(test::pumpUntil([&] { return state.currentUri().host() == hosts::kTdac && !state.loading(); }, 20s));

    auto* autofill = autofillButton(*s.screen);
    auto* stop = s.button("Stop");
    // The fill's own bar; the address bar draws the page's loading progress with one of its own.
    auto bars = test::findWidgets<Gtk::ProgressBar>(
        *s.screen, [](Gtk::ProgressBar& b) { return !GTK_IS_ENTRY(b.get_parent()->gobj()); });
    ASSERT_NE(autofill, nullptr);
    ASSERT_NE(stop, nullptr);
    ASSERT_EQ(bars.size(), 1u);
    Gtk::ProgressBar& bar = *bars[0];
    EXPECT_FALSE(test::shownOnScreen(bar));
    EXPECT_FALSE(test::shownOnScreen(*stop));

    autofill->activate();
    std::vector<double> fractions;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            if (fractions.empty() || fractions.back() != bar.get_fraction()) fractions.push_back(bar.get_fraction());
            return bar.get_fraction() >= 2.0 / 9 - 1e-9;
        },
        30s));
    EXPECT_TRUE(test::shownOnScreen(bar));
    EXPECT_TRUE(test::shownOnScreen(*stop));
    EXPECT_FALSE(autofill->get_sensitive());  // one run at a time
    stop->activate();
    ASSERT_TRUE(test::pumpUntil([&] { return !state.autofillCommand().running(); }, 30s));

    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    int ok = -1, notFilled = -1;
    ASSERT_EQ(std::sscanf(state.status().c_str(), "Autofill tdac stopped: %d ok, %d not filled", &ok, &notFilled), 2)
        << state.status();
    EXPECT_GE(ok, 2);
    EXPECT_GE(notFilled, 1);
    EXPECT_EQ(ok + notFilled, 9);
    EXPECT_FALSE(test::shownOnScreen(bar));
    EXPECT_FALSE(test::shownOnScreen(*stop));
    EXPECT_TRUE(autofill->get_sensitive());
    const auto value = [&](const char* id) {
        return test::runTask(web->evaluateJavascript(std::string("document.getElementById('") + id + "').value", {}));
    };
    EXPECT_EQ(value("mat-input-0"), nlohmann::json("KESSLOW"));  // filled before the stop: kept
    EXPECT_EQ(value("mat-input-4"), nlohmann::json(""));         // nationality comes last: never typed
}
