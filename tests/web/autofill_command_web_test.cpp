// The "Autofill" command and the pelmora-fill-page tool against the real web view.
#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/browser/browser_screen_state.h"
#include "features/profiles/profile_json.h"
#include "features/trips/trip_json.h"
#include "support/browser_state_harness.h"
#include "support/fake_browser_view.h"
#include "support/message_recording_controller.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const std::string kTdacAddress = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=25";
const std::string kLookAlike = "https://tdac-thailand-online.example/arrival-card/#clock=25";
const std::string kTdacFree =
    std::string("This is not the official site. The official TDAC arrival card is free: open ") + hosts::kTdac;
// Every text field of the arrival-card fixture is still empty and no radio is checked.
const std::string kUntouched =
    "Array.from(document.querySelectorAll('input:not([type=radio])')).every(i => i.value === '' || i.value === '+66')"
    " && !document.querySelector('input:checked')";

// A web view that reports the official address while its document is another one, as after a
// load of the official page that never finished.
class StaleAddressController : public test::MessageRecordingController {
public:
    using MessageRecordingController::MessageRecordingController;
    std::optional<std::string> currentUrl() const override { return kTdacAddress; }
};

struct GuardCase {
    const char* name;
    bool staleAddress;  // the web view reports the official address anyway
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class AutofillCommandGuard : public testing::TestWithParam<GuardCase> {};

// The screen believes it shows the official form; the document is a look-alike's copy of it.
TEST_P(AutofillCommandGuard, LookAlikeGetsNothing) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_arrival_card.html"), kLookAlike));
    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    test::openBeforeWebView(*state, kTdacAddress);
    test::runTask(state->onWebViewCreated(GetParam().staleAddress
                                              ? std::make_shared<StaleAddressController>(web.controller)
                                              : std::shared_ptr<WebViewController>(web.controller)));
    test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(seedProfile())));
    EXPECT_EQ(state->status(), kTdacFree);
    EXPECT_EQ(view.toasts, std::vector<std::string>{kTdacFree});
    EXPECT_EQ(web.eval("!!(" + kUntouched + ")"), json(true));
}

INSTANTIATE_TEST_SUITE_P(Documents, AutofillCommandGuard,
                         testing::Values(GuardCase{"AddressOfTheDocument", false},
                                         GuardCase{"StaleOfficialAddress", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutofillCommandWeb, SeedProfileOnTheTdacForm) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_arrival_card.html"), kTdacAddress));
    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    test::openBeforeWebView(*state, kTdacAddress);
    test::runTask(state->onWebViewCreated(web.controller));
    state->setDebugEnabled(true);
    testing::internal::CaptureStdout();
    test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(seedProfile())));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(state->status(), "Autofill tdac: 9 ok, 0 failed");
    EXPECT_EQ(view.toasts, std::vector<std::string>{"Filled 9 field(s), 0 missing."});
    ASSERT_EQ(view.panels.size(), 1u);
    EXPECT_EQ(view.panels[0].first, "Autofill Debug Log");
    const std::string& log = view.panels[0].second;
    EXPECT_EQ(log.rfind("tdac:start\n", 0), 0u);
    EXPECT_EQ(log.find("\n\n"), std::string::npos);
    EXPECT_NE(log.find("tdac:nationality:picked=chn:after=CHN : CHINESE"), std::string::npos);
    EXPECT_EQ(out, "=== Pelmora Autofill Debug Start ===\n" + log + "\n=== Pelmora Autofill Debug End ===\n");
}

struct ToolRun {
    int exitStatus = -1;
    std::string out, err;
};

ToolRun runTool(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(PELMORA_BINARY_DIR) + "/tools/fill_page/pelmora-fill-page");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar *out = nullptr, *err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    ToolRun run;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status, &error)) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return run;
    }
    run.exitStatus = g_spawn_check_wait_status(status, nullptr) ? 0 : WEXITSTATUS(status);
    run.out = out ? out : "";
    run.err = err ? err : "";
    g_free(out);
    g_free(err);
    return run;
}

// The lines of `err` the tool wrote: WebKit's sandboxed processes share its stderr, and on a busy
// machine warn there of the session and accessibility buses that the sandbox hides from them.
std::string toolLines(const std::string& err) {
    std::string out;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("pelmora-fill-page: ")) out += line + "\n";
    return out;
}

TEST(FillPageTool, PrintsRowsFieldsAndCheckedRadios) {
    const std::string page = std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_arrival_card.html";
    const std::string profile = test::useFreshDataDir() + "/profile.json";
    g_file_set_contents(profile.c_str(),
                        R"({"passportNo":"533401872","nationality":"BRITISH","firstName":"OLIVER","lastName":"HARGREAVE",)"
                        R"("gender":"Male","dateOfBirth":"1985-11-04","phoneNumbers":["0812345678"]})",
                        -1, nullptr);
    auto run = runTool({"--page", page, "--url", kTdacAddress, "--profile", profile});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json r = json::parse(run.out);
    EXPECT_EQ(r["site"], "tdac");
    ASSERT_EQ(r["results"].size(), 10u);  // no debug rows without --debug
    EXPECT_EQ(r["results"][0], json({{"key", "familyName"}, {"ok", true}, {"note", "filled"}}));
    EXPECT_EQ(r["fields"]["mat-input-0"], "HARGREAVE");
    EXPECT_EQ(r["fields"]["mat-input-4"], "GBR : BRITISH");
    EXPECT_EQ(r["fields"]["mat-input-11"], "0812345678");
    EXPECT_EQ(r["checked"], json::array({"mat-radio-3-input"}));

    auto debugRun = runTool({"--page", page, "--url", kTdacAddress, "--debug"});
    ASSERT_EQ(debugRun.exitStatus, 0) << debugRun.err;
    const json d = json::parse(debugRun.out);
    EXPECT_EQ(d["results"][0], json({{"key", "_debug:1"}, {"ok", true}, {"note", "tdac:start"}}));
    EXPECT_EQ(d["fields"]["mat-input-0"], "KESSLOW");  // the seed profile when none is given
}

// A trip file with its travellers as profiles: --as picks whose personal section is filled, the
// trip fills travel and accommodation.
TEST(FillPageTool, FillsAsTheNthTravellerOfATrip) {
    const std::string page = std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_full_card.html";
    const std::string trip = test::useFreshDataDir() + "/trip.json";
    g_file_set_contents(
        trip.c_str(),
        R"({"name":"Bangkok","arrivalDate":"2026-12-17","departureDate":"2026-12-28","countryBoarded":"SGP",)"
        R"("purpose":"HOLIDAY","travelMode":"AIR","transportMode":"COMMERCIAL FLIGHT","flightNo":"TG404",)"
        R"("accommodationType":"HOTEL","province":"Bangkok","district":"Pathum Wan","subDistrict":"Lumphini",)"
        R"("postCode":"10330","address":"88 Witthayu Road","recentCountries":["SGP"],"travellers":[)"
        R"({"passportNo":"KT5092714","nationality":"CHINESE","firstName":"MARIVEN","lastName":"KESSLOW",)"
        R"("gender":"Female","dateOfBirth":"1968-03-22"},)"
        R"({"passportNo":"533401872","nationality":"BRITISH","firstName":"OLIVER","lastName":"HARGREAVE",)"
        R"("gender":"Male","dateOfBirth":"1985-11-04","occupation":"ENGINEER","email":"o.h@example.co.uk",)"
        R"("cityOfResidence":"LEEDS","phoneNumbers":["+44 7700 900123"]}]})",
        -1, nullptr);
    auto run = runTool({"--page", page, "--url", kTdacAddress, "--trip", trip, "--as", "2"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json r = json::parse(run.out);
    EXPECT_EQ(r["site"], "tdac");
    for (const auto& row : r["results"]) EXPECT_TRUE(row["ok"].get<bool>()) << row.dump();
    // Accommodation filled, then the card's last section: the countries of the last 14 days.
    const auto& rows = r["results"];
    EXPECT_NE(std::find(rows.begin(), rows.end(), json({{"key", "address"}, {"ok", true}, {"note", "filled"}})),
              rows.end());
    EXPECT_EQ(rows.back(), json({{"key", "recentCountries"}, {"ok", true}, {"note", "filled"}}));
    EXPECT_EQ(r["fields"]["mat-input-0"], "HARGREAVE");
    EXPECT_EQ(r["fields"]["mat-input-8"], "ENGINEER");
    EXPECT_EQ(r["fields"]["mat-input-11"], "+44");
    EXPECT_EQ(r["fields"]["mat-input-12"], "7700 900123");
    EXPECT_EQ(r["fields"]["mat-input-13"], "o.h@example.co.uk");
    EXPECT_EQ(r["fields"]["mat-input-20"], "17/12/2026");
    EXPECT_EQ(r["fields"]["mat-input-21"], "SGP : SINGAPOREAN");
    EXPECT_EQ(r["fields"]["mat-input-30"], "BANGKOK");
    EXPECT_EQ(r["fields"]["mat-input-31"], "10330");
    EXPECT_EQ(r["checked"], json::array({"mat-radio-3-input", "mode-air"}));

    // The first traveller by default; a traveller the trip lacks, or --as without a trip, is refused.
    auto first = runTool({"--page", page, "--url", kTdacAddress, "--trip", trip});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(json::parse(first.out)["fields"]["mat-input-0"], "KESSLOW");
    auto third = runTool({"--page", page, "--url", kTdacAddress, "--trip", trip, "--as", "3"});
    EXPECT_EQ(third.exitStatus, 2);
    EXPECT_EQ(toolLines(third.err), "pelmora-fill-page: --as 3: the trip has 2 traveller(s)\n");
    EXPECT_EQ(runTool({"--page", page, "--url", kTdacAddress, "--as", "1"}).exitStatus, 2);
    EXPECT_EQ(runTool({"--page", page, "--url", kTdacAddress, "--trip", trip, "--as", "0"}).exitStatus, 2);
}

// Every key the tool reads is documented: the list comes from the records' own JSON form, so a
// field added later and left out of --help fails here.
TEST(FillPageTool, HelpNamesEveryJsonKey) {
    auto help = runTool({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    std::vector<std::string> keys{"--trip", "--as"};
    const auto profileKeys = profileToJson(seedProfile());
    const auto tripKeys = tripToJson(Trip{});
    for (auto it = profileKeys.begin(); it != profileKeys.end(); ++it) keys.push_back(it.key());
    for (auto it = tripKeys.begin(); it != tripKeys.end(); ++it)
        if (it.key() != "id") keys.push_back(it.key());
    ASSERT_GT(keys.size(), 25u);
    for (const auto& key : keys) EXPECT_NE(help.out.find(key), std::string::npos) << key;
}

TEST(FillPageTool, OtherPagesRunNothingAndBadArgumentsFail) {
    const std::string page = std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_arrival_card.html";
    auto run = runTool({"--page", page, "--url", "https://example.org/form"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json r = json::parse(run.out);
    EXPECT_EQ(r["site"], "unknown");
    EXPECT_EQ(r["results"], json::array());
    EXPECT_EQ(r["fields"]["mat-input-0"], "");
    EXPECT_EQ(runTool({"--page", page}).exitStatus, 2);
    // A look-alike address is refused: exit code 3, the message, the usual output with no rows.
    auto refused = runTool({"--page", page, "--url", kLookAlike});
    EXPECT_EQ(refused.exitStatus, 3);
    EXPECT_EQ(toolLines(refused.err), "pelmora-fill-page: refused: " + kTdacFree + "\n");
    const json rr = json::parse(refused.out);
    EXPECT_EQ(rr["site"], "tdac");
    EXPECT_EQ(rr["results"], json::array());
    EXPECT_EQ(rr["fields"]["mat-input-0"], "");
    EXPECT_EQ(runTool({"--page", "/nonexistent.html", "--url", kTdacAddress}).exitStatus, 2);
}

}  // namespace
