/*
 * Runs the real browser screen over pages from a test server and compares what the user sees
 * (address bar, history, profile picker, status, downloads) with what was really loaded. A test
 * registers its pages before show(), because showing the screen starts the first load, and
 * waitForPage() marks the point from which the state can be read. After that, actions go through
 * the screen's state or its widgets, and results are polled with pumpUntil(), since the web view
 * reports back through the main loop.
 */
#include <gtest/gtest.h>

#include "support/real_browser_screen.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

TEST(BrowserScreenWeb, AddressBarAndHistoryFollowEachLoad) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    const std::string tdac = "http://tdac.immigration.go.th/arrival-card";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title><h1>Residence notification</h1>"});
    s.server.serve("/arrival-card", {"<title>TDAC</title><h1>Arrival card</h1>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    auto& state = s.screen->state();
    ASSERT_TRUE(test::pumpUntil([&] { return state.webViewController() != nullptr; }, 20s));
    auto title = [&] { return test::runTask(state.webViewController()->evaluateJavascript("document.title", "")); };
    ASSERT_TRUE(test::pumpUntil([&] { return title() == nlohmann::json("TM30"); }, 20s));
    EXPECT_TRUE(state.webViewReady());
    EXPECT_FALSE(state.canGoBack());
    EXPECT_FALSE(state.canGoForward());

    // The extra spaces, two in front and one behind, must be gone after the load: addressField()
    // is compared with the bare address below.
    state.setAddressField("  " + tdac + " ");
    test::runTask(state._go());
    ASSERT_TRUE(s.waitForPage(tdac));
    // The history flags are polled rather than read once, as they may settle later than the page
    // itself.
    ASSERT_TRUE(test::pumpUntil([&] { return state.canGoBack(); }, 20s));
    EXPECT_EQ(title(), nlohmann::json("TDAC"));
    EXPECT_EQ(state.addressField(), tdac);
    EXPECT_FALSE(state.canGoForward());

    test::runTask(state.goBack());
    // The start page is the first history entry, so going back to it closes the way back and opens
    // the way forward. Waiting for both flags also covers the load here, before the address is
    // read.
    ASSERT_TRUE(test::pumpUntil([&] { return state.canGoForward() && !state.canGoBack(); }, 20s));
    EXPECT_EQ(state.addressField(), tm30);
    EXPECT_EQ(state.currentUri().text(), tm30);
    EXPECT_EQ(title(), nlohmann::json("TM30"));
}

// A thousand profiles in the picker: every one is listed, and picking the last switches to it.
TEST(BrowserScreenWeb, AThousandProfilesInThePicker) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    // Adds T0 to T999 behind the one profile already listed, which gives the 1001 rows expected
    // below.
    for (int i = 0; i < 1000; ++i) {
        PassportProfile p = seedProfile();
        p.passportNo = "T" + std::to_string(i);
        s.ctx.state.profilesProvider().add(p);
    }
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    // The row count picks this drop-down out from any other on the screen.
    auto pickers = test::findWidgets<Gtk::DropDown>(
        *s.screen, [](Gtk::DropDown& d) { return d.get_model() && d.get_model()->get_n_items() == 1001; });
    ASSERT_EQ(pickers.size(), 1u);
    const auto lastId = s.ctx.state.profilesProvider().get()->back()->id;
    // Rows count from zero, so 1000 is the 1001st row, the profile with passport number T999.
    pickers[0]->set_selected(1000);
    ASSERT_TRUE(test::pumpUntil([&] { return s.screen->state().status() == "Switched profile"; }, 20s));
    EXPECT_EQ(s.ctx.state.activeProfileIdProvider().get(), lastId);
    EXPECT_EQ(s.screen->state().activeProfile()->passportNo, "T999");
}

// The count is taken at the server, because a repeated load of the same address would leave the
// page and the address bar looking the same.
TEST(BrowserScreenWeb, TheStartPageIsRequestedOnce) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    // Time for a second load to show itself, were one coming.
    test::pumpFor(1500ms);
    EXPECT_EQ(s.server.requests["/tm30/"], 1);
}

TEST(BrowserScreenWeb, ADownloadedPdfIsSavedWhereChosen) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    // The bytes above 0x7f are not valid UTF-8, so a save that passed the body through text would
    // fail the comparison at the end.
    const std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    // The attachment disposition turns this load into a download and supplies the name the save
    // dialog is offered.
    s.server.serve("/receipt", {pdf, "application/pdf", "", "attachment; filename=\"TM30-receipt.pdf\""});
    auto dialog = std::make_shared<test::FakeFileDialog>();
    // Differs from the offered name and holds a space, so the status and the file on disk prove
    // that the dialog's answer was used.
    const std::string chosen = test::useFreshDataDir() + "/chosen receipt.pdf";
    dialog->saveAnswer = chosen;
    s.ctx.platform.fileDialog = dialog;
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));

    auto& state = s.screen->state();
    state.setAddressField("http://tm30.immigration.go.th/receipt");
    test::runTask(state._go());
    // A download does not replace the page, so the end is read from the status instead of
    // waitForPage().
    ASSERT_TRUE(test::pumpUntil([&] { return state.status() == "Saved chosen receipt.pdf"; }, 20s)) << state.status();
    ASSERT_EQ(dialog->saveCalls.size(), 1u);
    EXPECT_EQ(dialog->saveCalls[0].first, "TM30-receipt.pdf");
    const std::string tail = "/Pelmora/" + state.activeProfile()->displayName();
    // Just the end of the offered folder is compared, since what comes before it depends on the
    // machine.
    EXPECT_EQ(dialog->saveCalls[0].second.substr(dialog->saveCalls[0].second.size() - tail.size()), tail);
    EXPECT_EQ(test::readFile(chosen), pdf);
}

TEST(BrowserScreenWeb, TheAddressBarShowsThePageAfterALoadOfTheSameAddress) {
    const std::string tm30 = "http://tm30.immigration.go.th/tm30/";
    RealScreen s(tm30);
    s.server.serve("/tm30/", {"<title>TM30</title>"});
    s.show();
    ASSERT_TRUE(s.waitForPage(tm30));
    auto bars = test::findWidgets<Gtk::Entry>(
        *s.screen, [](Gtk::Entry& e) { return e.get_placeholder_text() == "Search or enter address"; });
    ASSERT_EQ(bars.size(), 1u);
    Gtk::Entry* bar = bars[0];
    ASSERT_EQ(std::string(bar->get_text()), tm30);
    // The reload ends on the same address as before, so a bar refreshed merely on a change of
    // address would keep this text.
    bar->set_text("half-typed addr");  // the user types, then the page reloads
    const int before = s.server.requests["/tm30/"];
    test::runTask(s.screen->state().reload());
    // Waiting for a new request first ties the check of the bar to a reload that really reached
    // the server.
    ASSERT_TRUE(test::pumpUntil([&] { return s.server.requests["/tm30/"] > before; }, 20s));
    EXPECT_TRUE(test::pumpUntil([&] { return std::string(bar->get_text()) == tm30; }, 10s)) << std::string(bar->get_text());
}
