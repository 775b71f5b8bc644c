/*
 * Runs the screen state's autofill against a fake web view and checks what the user would get:
 * statuses, toasts, the debug panel and the text on stdout. SetUp opens the TDAC page, a test sets
 * web->onAsyncCall to choose the rows the script returns, and runCapturingStdout runs _autoFill
 * with the seed profile. Field rows end up in the ok and failed counts, while rows keyed "_debug:"
 * feed the log. A test for another page calls showPage before the run, which replaces the state
 * and empties the recorded log and statuses.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/site_hosts.h"
#include "features/browser/browser_screen_state.h"
#include "support/browser_state_harness.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;
using nlohmann::json;

namespace {

json row(const std::string& key, bool ok, const std::string& note) { return {{"key", key}, {"ok", ok}, {"note", note}}; }

// What the TDAC script returns for the seed profile when every field is found.
json seedTdacRows(bool withDebug) {
    // With debug on this makes 28 rows: one start row, then for each of the nine keys a debug row,
    // the field row and a second debug row. Without it only the nine field rows remain, and they
    // are the "9 ok" the tests expect.
    json rows = json::array();
    int n = 0;
    auto dbg = [&](const std::string& m) {
        if (withDebug) rows.push_back(row("_debug:" + std::to_string(++n), true, m));
    };
    dbg("tdac:start");
    for (auto key : {"familyName", "firstName", "passportNo", "birthYear", "birthMonth", "birthDay", "gender",
                     "residenceCountry", "nationality"}) {
        dbg(std::string("tdac:") + key + ":target=INPUT|x||");
        rows.push_back(row(key, true, std::string(key) == "gender" ? "radio_checked" : "filled"));
        dbg(std::string("tdac:") + key + ":filled:true:input:after=x");
    }
    return rows;
}

class AutofillCommand : public testing::Test {
protected:
    void SetUp() override { showPage(std::string("https://") + hosts::kTdac + "/arrival-card/"); }
    // A fresh screen whose current page is `page`, with the fake web view unless told otherwise;
    // the setting-up leaves no trace in the web view's log or the statuses drawn.
    void showPage(const std::string& page, bool withWebView = true) {
        // Null on the call from SetUp; when a test calls showPage again, the earlier screen is
        // left before it is replaced.
        if (state) state->leave();
        state = std::make_shared<BrowserScreenState>(scope, platform, view);
        test::openBeforeWebView(*state, page);
        if (withWebView) test::runTask(state->onWebViewCreated(web));
        web->log.clear();
        // On a second showPage the hook from the first is still installed during the setting-up,
        // so the statuses are cleared after it.
        drawnStatuses.clear();
        // Reads the member at each redraw, so it follows whichever state is current.
        view.onRedraw = [this] { drawnStatuses.push_back(state->status()); };
    }
    // The web view shows the screen's current address unless a test says otherwise.
    std::string runCapturingStdout() {
        // Only an unset address is filled in, so one chosen by the test survives; once set, it
        // also stays for later runs.
        if (!web->url) web->url = state->currentUri().text();
        testing::internal::CaptureStdout();
        try {
            // GoogleTest allows one stdout capture at a time, so the capture is ended on the
            // failing path too before the exception goes on to the test.
            test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(seedProfile())));
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    std::vector<std::string> drawnStatuses;  // the status at each redraw
    std::shared_ptr<test::FakeWebViewController> web = std::make_shared<test::FakeWebViewController>();
    // Declared last and so destroyed first, while the scope, platform and view it was built with
    // still exist.
    std::shared_ptr<BrowserScreenState> state;
};

TEST_F(AutofillCommand, WithoutAWebViewDoesNothing) {
    showPage(std::string("https://") + hosts::kTdac + "/arrival-card/", false);
    auto out = runCapturingStdout();
    // The run ends before its first status, so the fresh screen's "Ready" stays and nothing is
    // redrawn.
    EXPECT_EQ(state->status(), "Ready");
    EXPECT_TRUE(drawnStatuses.empty());
    EXPECT_TRUE(view.toasts.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(AutofillCommand, SeedProfileOnTdacWithDebugReport) {
    state->setDebugEnabled(true);
    std::string sent;
    web->onAsyncCall = [&](const std::string& body) {
        sent = body;
        return seedTdacRows(true);
    };
    auto out = runCapturingStdout();
    EXPECT_NE(sent.find("\"debug\":true,"), std::string::npos);
    // One redraw names the host before the script runs, the other gives the counts after it. The
    // script returned 28 rows, but the 19 debug rows are not counted.
    EXPECT_EQ(drawnStatuses,
              (std::vector<std::string>{"Autofilling tdac.immigration.go.th...", "Autofill tdac: 9 ok, 0 failed"}));
    EXPECT_EQ(view.toasts, std::vector<std::string>{"Filled 9 field(s), 0 missing."});
    ASSERT_EQ(view.panels.size(), 1u);
    EXPECT_EQ(view.panels[0].first, "Autofill Debug Log");
    const std::string& log = view.panels[0].second;
    // Searching backwards from position 0 can match only at the start, so this checks the log's
    // prefix.
    EXPECT_EQ(log.rfind("tdac:start\ntdac:familyName:target=", 0), 0u);
    EXPECT_EQ(log.find("\n\n"), std::string::npos);
    EXPECT_EQ(out, "=== Pelmora Autofill Debug Start ===\n" + log + "\n=== Pelmora Autofill Debug End ===\n");
}

// Row 2 has an empty note and row 3 has none, so both are dropped without leaving a blank line.
// Row 4 keeps its inner line break, which gives three lines from two notes.
TEST_F(AutofillCommand, EmptyNotesAreLeftOutOfTheLog) {
    state->setDebugEnabled(true);
    web->onAsyncCall = [](const std::string&) {
        return json::parse(R"([{"key":"_debug:1","ok":true,"note":"tdac:start"},{"key":"_debug:2","ok":true,"note":""},
                              {"key":"_debug:3","ok":true},{"key":"_debug:4","ok":true,"note":"two\nlines"}])");
    };
    auto out = runCapturingStdout();
    ASSERT_EQ(view.panels.size(), 1u);
    EXPECT_EQ(view.panels[0].second, "tdac:start\ntwo\nlines");
    EXPECT_EQ(out, "=== Pelmora Autofill Debug Start ===\ntdac:start\ntwo\nlines\n=== Pelmora Autofill Debug End ===\n");
}

// One unsupported page with the status drawn before the run's work and the one drawn after it.
struct PageRow {
    const char* name;
    std::string page;
    const char* firstStatus;
    const char* lastStatus;
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const PageRow& r, std::ostream* os) { *os << r.name; }

class AutofillCommandPages : public AutofillCommand, public testing::WithParamInterface<PageRow> {};

TEST_P(AutofillCommandPages, UnsupportedPagesReportZeroAndNoLog) {
    showPage(GetParam().page);
    state->setDebugEnabled(true);
    auto out = runCapturingStdout();
    // No script reaches the web view, yet the run ends like an ordinary one, with zero counts and
    // a placeholder in the report.
    EXPECT_TRUE(web->log.empty());
    EXPECT_EQ(drawnStatuses, (std::vector<std::string>{GetParam().firstStatus, GetParam().lastStatus}));
    EXPECT_EQ(view.toasts, std::vector<std::string>{"Filled 0 field(s), 0 missing."});
    ASSERT_EQ(view.panels.size(), 1u);
    EXPECT_EQ(view.panels[0].second, "No debug log generated.");
    EXPECT_EQ(out, "=== Pelmora Autofill Debug Start ===\nNo debug log generated.\n=== Pelmora Autofill Debug End ===\n");
}

// "about:blank" has no host, so its first status is "Autofilling " followed directly by the dots.
// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, AutofillCommandPages,
    testing::Values(PageRow{"Visa", "https://www.thaievisa.go.th/", "Autofilling www.thaievisa.go.th...",
                            "Autofill genericVisa: 0 ok, 0 failed"},
                    PageRow{"Unknown", "https://example.org/x", "Autofilling example.org...",
                            "Autofill unknown: 0 ok, 0 failed"},
                    PageRow{"NoHost", "about:blank", "Autofilling ...", "Autofill unknown: 0 ok, 0 failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The web view holds a look-alike's page while the screen still names the official one: the status
// names the page really there, and the refusal points to the official site.
TEST_F(AutofillCommand, ALookAlikeIsRefusedWithTheOfficialAddress) {
    // Set before the run, so that runCapturingStdout does not put the official address here.
    web->url = "https://tdac-thailand-online.example/apply";
    state->setDebugEnabled(true);
    auto out = runCapturingStdout();
    const std::string refusal =
        std::string("This is not the official site. The official TDAC arrival card is free: open ") + hosts::kTdac;
    EXPECT_TRUE(web->log.empty());
    // The refusal takes the place of the counts as the second status, and no debug report follows
    // although debug is on.
    EXPECT_EQ(drawnStatuses, (std::vector<std::string>{"Autofilling tdac-thailand-online.example...", refusal}));
    EXPECT_EQ(view.toasts, std::vector<std::string>{refusal});
    EXPECT_TRUE(view.panels.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(AutofillCommand, Tm30RunWhereNothingWasFound) {
    showPage(std::string("https://") + hosts::kTm30 + "/tm30/");
    web->onAsyncCall = [](const std::string&) {
        json rows = json::array();
        for (auto key : {"passportNo", "firstName", "middleName", "lastName", "dobDay", "dobMonth", "dobYear",
                         "nationality", "gender", "phone"})
            rows.push_back(row(key, false, "not_found"));
        return rows;
    };
    auto out = runCapturingStdout();
    // All ten keys come back with ok false, so they count as failed in the status and as missing
    // in the toast.
    EXPECT_EQ(state->status(), "Autofill tm30: 0 ok, 10 failed");
    EXPECT_EQ(view.toasts, std::vector<std::string>{"Filled 0 field(s), 10 missing."});
    EXPECT_TRUE(view.panels.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(AutofillCommand, DebugOffShowsNoReportWhateverTheRows) {
    // The rows do contain debug notes; the switch alone keeps the report away.
    web->onAsyncCall = [](const std::string&) { return seedTdacRows(true); };
    auto out = runCapturingStdout();
    EXPECT_EQ(state->status(), "Autofill tdac: 9 ok, 0 failed");
    EXPECT_TRUE(view.panels.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(AutofillCommand, DebugSwitchReadAtPressAndAgainAtTheEnd) {
    // Switched on during the run: the script ran without debug rows, the report is shown anyway.
    std::string sent;
    web->onAsyncCall = [&](const std::string& body) {
        sent = body;
        state->setDebugEnabled(true);
        return seedTdacRows(false);
    };
    auto out = runCapturingStdout();
    // The script text was built before the switch moved, so it still carries false.
    EXPECT_NE(sent.find("\"debug\":false,"), std::string::npos);
    ASSERT_EQ(view.panels.size(), 1u);
    EXPECT_EQ(view.panels[0].second, "No debug log generated.");

    // Switched off during the run: no report.
    view.panels.clear();
    // The first run left the switch on, so this one starts with debug and loses it before the rows
    // come back.
    web->onAsyncCall = [&](const std::string&) {
        state->setDebugEnabled(false);
        return seedTdacRows(true);
    };
    out = runCapturingStdout();
    EXPECT_TRUE(view.panels.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(AutofillCommand, AnEngineErrorLeavesTheFirstStatus) {
    web->onAsyncCall = [](const std::string&) -> ScriptValue { throw std::runtime_error("no async call"); };
    web->failOn = "evaluate";
    // The exception leaves _autoFill instead of becoming a message, so the second status is never
    // set.
    EXPECT_THROW(runCapturingStdout(), std::runtime_error);
    EXPECT_EQ(state->status(), "Autofilling tdac.immigration.go.th...");
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(AutofillCommand, ALeftScreenGetsTheStatusButNoMessage) {
    state->setDebugEnabled(true);
    web->onAsyncCall = [&](const std::string&) {
        // Leaving in the middle of the run still lets the counts into the status, but holds back
        // the toast, the panel and the printed log, even with debug on.
        state->leave();
        return seedTdacRows(true);
    };
    auto out = runCapturingStdout();
    EXPECT_EQ(state->status(), "Autofill tdac: 9 ok, 0 failed");
    EXPECT_TRUE(view.toasts.empty());
    EXPECT_TRUE(view.panels.empty());
    EXPECT_TRUE(out.empty());
}

}  // namespace

namespace {

// A passport under six months' validity is filled only when the user says so.
TEST_F(AutofillCommand, AsksFirstWhenThePassportExpiresWithinSixMonths) {
    struct Row {
        const char* name;
        // Counted from today; a negative number means the passport has already expired.
        long daysLeft;
        std::optional<bool> answer;  // the dialog's answer; empty: dismissed
        bool asked, filled;
    };
    const std::vector<Row> rows{
        {"yes_fills", 30, true, true, true},
        {"no_cancels", 30, false, true, false},
        {"dismissed_cancels", 30, std::nullopt, true, false},
        {"expired_asks_too", -2, true, true, true},
        {"years_left_fills_without_asking", 3000, std::nullopt, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row a new state that starts at "Ready"; the view is shared by all rows, so
        // its dialogs and toasts are cleared by hand.
        showPage(std::string("https://") + hosts::kTdac + "/arrival-card/");
        web->url = state->currentUri().text();  // the guard reads the web view's own address
        view.dialogs.clear();
        view.dialogAnswer = row.answer;
        bool filled = false;
        web->onAsyncCall = [&](const std::string&) {
            filled = true;
            return seedTdacRows(false);
        };
        PassportProfile p = seedProfile();
        // Adding to a day count carries over month and year ends: 30 days after 2026-01-15 is
        // 2026-02-14.
        const auto expiry = std::chrono::sys_days(localToday()) + std::chrono::days(row.daysLeft);
        p.dateOfExpiry = isoDate(std::chrono::year_month_day(expiry));
        test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(p)));
        EXPECT_EQ(filled, row.filled);
        // An assertion rather than an expectation, because dialogs[0] is read next.
        ASSERT_EQ(view.dialogs.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            // The "2" and "30" are written out to match the rows above, so a row that asks with
            // another daysLeft needs its own wording here.
            const std::string when = row.daysLeft < 0 ? "expired on " + p.dateOfExpiry + " (2 days ago)"
                                                      : "expires on " + p.dateOfExpiry + " (in 30 days)";
            EXPECT_EQ(view.dialogs[0].message,
                      "This passport " + when + ". Thailand requires six months' validity. Fill anyway?");
            EXPECT_EQ(view.dialogs[0].cancelLabel, "No");
        }
        // A refused or dismissed dialog ends the run before the first status is set.
        if (!row.filled) {
            EXPECT_EQ(state->status(), "Ready");
            EXPECT_TRUE(view.toasts.empty());
        }
        // Otherwise the toast from "yes_fills" would still be there when "no_cancels" expects
        // none.
        view.toasts.clear();
    }
}

}  // namespace
