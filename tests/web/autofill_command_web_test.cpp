// The "Autofill" command and the pelmora-fill-page tool against the real web view.
#include <gtest/gtest.h>
#include <glib.h>

#include "core/site_hosts.h"
#include "features/browser/browser_screen_state.h"
#include "support/fake_browser_view.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const std::string kTdacAddress = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=25";

TEST(AutofillCommandWeb, SeedProfileOnTheTdacForm) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_arrival_card.html"), kTdacAddress));
    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    state->webViewController = web.controller;
    state->currentUri = *Url::parse(kTdacAddress);
    state->debugEnabled = true;
    testing::internal::CaptureStdout();
    test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(seedProfile())));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(state->status, "Autofill tdac: 9 ok, 0 failed");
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

TEST(FillPageTool, OtherPagesRunNothingAndBadArgumentsFail) {
    const std::string page = std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_arrival_card.html";
    auto run = runTool({"--page", page, "--url", "https://example.org/form"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json r = json::parse(run.out);
    EXPECT_EQ(r["site"], "unknown");
    EXPECT_EQ(r["results"], json::array());
    EXPECT_EQ(r["fields"]["mat-input-0"], "");
    EXPECT_EQ(runTool({"--page", page}).exitStatus, 2);
    EXPECT_EQ(runTool({"--page", "/nonexistent.html", "--url", kTdacAddress}).exitStatus, 2);
}

}  // namespace
