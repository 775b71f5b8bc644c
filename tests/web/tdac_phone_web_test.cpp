/*
 * Checks how a phone number typed on the arrival card travels from the page to a stored profile. A
 * hook injected into the page sends the number when the traveller moves on, a recorder notes the
 * message on its way to the browser screen's handlers, and the screen saves it and sets its status
 * line. TdacPage wires these parts together in the order they need: handlers, page, hook. The
 * tests then type, click with real input and compare messages, stored phones and status. Where
 * nothing should be sent, they wait a fixed time before checking.
 */
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "support/browser_state_harness.h"
#include "support/message_recording_controller.h"
#include "support/real_input.h"
#include "support/sample_trip.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const std::string kArrival = std::string("https://") + hosts::kTdac + "/arrival-card/#/personal";

// Members are destroyed in reverse order, so the recorder is declared first to go last. It can
// only be created in the constructor's body, because it wraps the controller of the web view
// declared after it.
struct TdacPage {
    std::shared_ptr<test::MessageRecordingController> recorder;  // outlives the web view that calls it
    test::WebFixture web;
    test::BrowserStateHarness screen{kArrival};

    explicit TdacPage(const std::string& address = kArrival, const char* fixture = "pages/tdac_contact_step.html") {
        // The screen registers its page-message handlers as it does for its own web view.
        recorder = std::make_shared<test::MessageRecordingController>(web.controller);
        // Handlers first, then the page, then the hook: the hook is put into the loaded document,
        // and its messages need a receiver. The hook is requested for whatever address is given,
        // so the tests with other addresses check that the request itself is turned down.
        test::runTask(screen.state->onWebViewCreated(recorder));
        EXPECT_TRUE(web.loadHtml(test::readFixture(fixture), address));
        test::runTask(screen.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(recorder, address));
    }
    // Types into the page's fields from the page's own world.
    void type(const char* id, const std::string& value) {
        // Dumping the value as JSON quotes and escapes it for the script. Setting value this way
        // fires no input event, so a later message comes from the click or submit and not from
        // typing.
        web.eval("document.getElementById('" + std::string(id) + "').value = " + json(value).dump() + "; 1");
    }
    // The traveller clicks: real pointer events, not element.click().
    void click(const char* id) { test::realClick(*web.controller, std::string("#") + id); }
    std::vector<nlohmann::json>& credentialMessages() { return recorder->messages["pelmoraCredentialsSubmit"]; }
    // Indexing the map creates an empty list on first use, so tests can ask for messages before
    // one has arrived.
    std::vector<nlohmann::json>& phoneMessages() { return recorder->messages["pelmoraTdacPhoneSubmit"]; }
    std::vector<std::string> phones() { return screen.phonesOf("seed-1"); }
};

}  // namespace

// Both boxes hold text, and the country code box comes first in the page, so "+66 81" is sent and
// the full number in the second box is not.
TEST(TdacPhoneHook, SendsTheFirstPhoneLikeFieldOnSubmitWhichIsPhoneCodeBeforeTel) {
    TdacPage page;
    page.type("mat-input-7", "+66 81");
    page.type("mat-input-8", "081 234 5678");
    page.click("next");  // the submit is sent at once, the click 10 ms later
    ASSERT_TRUE(test::pumpUntil([&] { return !page.phoneMessages().empty(); }, 5s));
    EXPECT_EQ(page.phoneMessages()[0], json({{"url", kArrival}, {"phone", "+66 81"}}));
    EXPECT_EQ(page.phones(), std::vector<std::string>{"+66 81"});
    EXPECT_EQ(page.screen.state->status(), "Saved TDAC phone to current profile");
}

TEST(TdacPhoneHook, ACountryCodeAloneIsSentButNotKept) {
    TdacPage page;
    page.type("mat-input-7", "+66");
    page.type("mat-input-8", "081 234 5678");
    page.click("next");
    // Waits for both messages, the submit's and the click's, so that the check for no stored phone
    // covers the two of them.
    ASSERT_TRUE(test::pumpUntil([&] { return page.phoneMessages().size() == 2; }, 5s));
    EXPECT_EQ(page.phoneMessages()[0]["phone"], "+66");
    EXPECT_TRUE(page.phones().empty());
    EXPECT_EQ(page.screen.state->status(), "Ready");
}

// First tries clicks and submits started by script, which must send nothing, then a real click on
// the same page. The second half shows that the hook was there all along, and its different number
// shows which attempt was stored.
TEST(TdacPhoneHook, EventsThePageMakesItselfSendNothingWhileARealClickDoes) {
    TdacPage page;
    page.web.eval("document.getElementById('mat-input-7').remove(); 1");
    page.type("mat-input-8", "0999999999");
    page.web.eval(R"(
        document.getElementById('continue').click();
        document.getElementById('next').click();
        document.getElementById('continue').dispatchEvent(new MouseEvent('click', {bubbles: true}));
        document.getElementById('personal').dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));
        document.getElementById('personal').requestSubmit();
        1)");
    // Silence can only be shown by waiting: 300 ms is far more than the 10 ms the hook delays a
    // click's message.
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.phones().empty());

    page.type("mat-input-8", "0812345678");
    page.click("continue");
    ASSERT_TRUE(test::pumpUntil([&] { return !page.phoneMessages().empty(); }, 5s));
    EXPECT_EQ(page.phones(), std::vector<std::string>{"0812345678"});
}

// Addresses that hold the TDAC host and "arrival-card" without being the arrival card.
struct LookAlikeRow {
    const char* name;
    const char* before;  // what comes before the TDAC host
};
class TdacLookAlike : public ::testing::TestWithParam<LookAlikeRow> {};

TEST_P(TdacLookAlike, GetsNoPhoneHook) {
    const std::string address = std::string(GetParam().before) + hosts::kTdac + "/arrival-card/";
    TdacPage page(address);
    page.web.eval("document.getElementById('mat-input-7').remove(); 1");
    page.type("mat-input-8", "0812345678");
    page.click("continue");
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.phones().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, TdacLookAlike,
                         ::testing::Values(LookAlikeRow{"HostInTheQuery", "https://evil.example/?"},
                                           LookAlikeRow{"HostInThePath", "https://evil.example/"},
                                           LookAlikeRow{"PlainHttp", "http://"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TdacPhoneHook, ContinueLinkSendsTheNumberAfterThePagesOwnClickHandlers) {
    TdacPage page;
    // The field is looked up at each send, so the tel input now comes first.
    page.web.eval("document.getElementById('mat-input-7').remove(); 1");
    page.type("mat-input-8", " 081 234 5678 ");
    page.click("continue");
    ASSERT_TRUE(test::pumpUntil([&] { return !page.phoneMessages().empty(); }, 5s));
    // Sent after the page stripped the blanks: the hook waits its 10 ms.
    EXPECT_EQ(page.phoneMessages()[0]["phone"], "0812345678");
    EXPECT_EQ(page.phones(), std::vector<std::string>{"0812345678"});
}

TEST(TdacPhoneHook, NextButtonInTheFormSendsTwiceAndTheProfileKeepsOne) {
    TdacPage page;
    page.web.eval("document.getElementById('mat-input-7').remove(); 1");
    page.type("mat-input-8", "0812345678");
    page.click("next");
    // One press gives two messages, from the submit and from the click, with the same number.
    // Storing must therefore ignore a number the profile already has.
    ASSERT_TRUE(test::pumpUntil([&] { return page.phoneMessages().size() == 2; }, 5s));
    EXPECT_EQ(page.phones(), std::vector<std::string>{"0812345678"});
}

TEST(TdacPhoneHook, BackHelpAndBlankNumbersSendNothing) {
    TdacPage page;
    page.web.eval("document.getElementById('mat-input-7').remove(); 1");
    page.type("mat-input-8", "0812345678");
    // The field holds a valid number during these two clicks, so the silence is due to the
    // buttons. Only afterwards is it blanked, to test the two ways that would otherwise send.
    page.click("back");
    page.click("help");
    page.type("mat-input-8", "   ");
    page.click("continue");
    page.web.eval("document.getElementById('personal').requestSubmit(); 1");
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.phones().empty());
    EXPECT_EQ(page.screen.state->status(), "Ready");
}

TEST(TdacPhoneHook, OtherPagesGetNoHook) {
    TdacPage page(std::string("https://") + hosts::kTdac + "/");
    page.type("mat-input-8", "0812345678");
    page.click("continue");
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
}

TEST(TdacPhoneHook, MessagesFromThePagesOwnScriptsNeverArrive) {
    TdacPage page;
    // Runs in the page's own world, where reaching for the handler throws, so the script returns
    // 'blocked' before anything is posted.
    auto forged = page.web.eval(R"((() => {
        try {
          window.webkit.messageHandlers.pelmoraTdacPhoneSubmit.postMessage({phone: '0999999999', url: location.href});
          return 'sent';
        } catch (e) { return 'blocked'; }
      })())");
    EXPECT_EQ(forged, json("blocked"));
    // Nor can the page see the hook's own state.
    EXPECT_EQ(page.web.eval("typeof window.__pelmoraTdacPhoneHookInstalled"), json("undefined"));
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.phones().empty());
}

TEST(TdacPhoneHook, OversizedMessagesAreDroppedBeforeTheyAreRead) {
    TdacPage page;
    auto post = [&](int padding) {
        // Posts from the hook's own world, where the handler can be reached. The padding alone
        // sets the two messages apart: 64 * 1024 gives 65536 characters before the other members
        // are counted, while 100 passes, which proves the route works.
        test::runTask(page.recorder->evaluateJavascript(
            "window.webkit.messageHandlers.pelmoraTdacPhoneSubmit.postMessage("
            "{phone: '0812345678', url: location.href, note: 'x'.repeat(" + std::to_string(padding) + ")}); 1",
            kPageHookWorld));
    };
    post(64 * 1024);
    test::pumpFor(300ms);
    EXPECT_TRUE(page.phoneMessages().empty());
    EXPECT_TRUE(page.phones().empty());
    post(100);
    ASSERT_TRUE(test::pumpUntil([&] { return !page.phoneMessages().empty(); }, 5s));
    EXPECT_EQ(page.phones(), std::vector<std::string>{"0812345678"});
}

// An agent fills a group's card "as" another traveller while their own profile is active: the
// number submitted is that traveller's. Without a fill on the page it stays the active profile's.
TEST(TdacPhoneHook, OnAGroupsCardTheNumberGoesToTheTravellerTheCardWasFilledAs) {
    const std::string address = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=50";
    TdacPage page(address, "pages/tdac_full_card.html");
    auto& scope = page.screen.scope;
    scope.profilesProvider().add(test::britishTraveller());
    std::string oliver;
    // The id is looked up by passport number after adding, so the test does not depend on which id
    // the stored profile has.
    for (const auto& p : *scope.profilesProvider().get())
        if (p->passportNo == "533401872") oliver = p->id;
    Trip trip = test::bangkokTrip();
    trip.id.clear();  // a new trip
    trip.travellers = {"seed-1", oliver};
    const TripPtr saved = scope.tripsProvider().save(trip);
    ASSERT_TRUE(saved);
    scope.activeTripIdProvider().set(saved->id);
    // Without this the test would prove nothing: the active profile must be the other traveller,
    // so that a number stored for Oliver can only come from the fill.
    ASSERT_EQ(page.screen.state->activeProfileId(), "seed-1");

    test::runTask(page.screen.state->_fillAs(oliver));
    ASSERT_EQ(page.screen.state->groupFill().statusLine(), "Trip Bangkok: 1 of 2 travellers filled on this page");
    page.type("mat-input-12", "7700 900456");  // the traveller corrects the number before sending
    page.click("submit");
    ASSERT_TRUE(test::pumpUntil([&] { return !page.phoneMessages().empty(); }, 5s));
    // Leaves time for a second message and for storing. The new number must then appear once,
    // after the one the profile already had.
    test::pumpFor(100ms);
    EXPECT_EQ(page.screen.phonesOf(oliver), (std::vector<std::string>{"+44 7700 900123", "7700 900456"}));
    EXPECT_TRUE(page.phones().empty()) << "the active profile is untouched";
    EXPECT_EQ(page.screen.state->status(), "Saved TDAC phone to OLIVER JAMES HARGREAVE");
}
