// "Fill as …" for the travellers of the active trip: whose data and which trip go to the page,
// who is marked filled on it, and what the status row says.
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/browser_screen_state.h"
#include "support/browser_state_harness.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const std::string kTdacPage = std::string("https://") + hosts::kTdac + "/arrival-card/";

PassportProfile traveller(const char* passportNo, const char* first, const char* last) {
    PassportProfile p = seedProfile();
    p.passportNo = passportNo;
    p.firstName = first;
    p.lastName = last;
    return p;
}

json rows(bool allOk) {
    return json::array({{{"key", "familyName"}, {"ok", true}, {"note", "filled"}},
                        {{"key", "province"}, {"ok", allOk}, {"note", allOk ? "filled" : "option_not_found"}}});
}

class GroupFillTest : public testing::Test {
protected:
    void SetUp() override {
        test::runTask(h.state->onWebViewCreated(web));
        web->url = kTdacPage;
        h.scope.profilesProvider().add(traveller("533401872", "OLIVER", "HARGREAVE"));
        h.scope.profilesProvider().add(traveller("TR7730215", "HARUKA", "MORISAWA"));
        auto list = h.scope.profilesProvider().get();
        for (const auto& p : *list) ids.push_back(p->id);
        Trip t;
        t.name = "Bangkok";
        t.province = "Bangkok";
        t.travellers = ids;
        tripId = h.scope.tripsProvider().save(t)->id;
        web->onAsyncCall = [this](const std::string& body) {
            sent.push_back(body);
            return rows(pageTakesAll);
        };
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const auto& e : h.state->groupFill().entries()) out.push_back(e.label);
        return out;
    }

    test::BrowserStateHarness h{kTdacPage};
    std::shared_ptr<test::FakeWebViewController> web = std::make_shared<test::FakeWebViewController>();
    std::vector<std::string> ids;
    std::string tripId;
    std::vector<std::string> sent;
    bool pageTakesAll = true;
};

}  // namespace

TEST_F(GroupFillTest, NoActiveTripOffersNobodyAndSendsNoTrip) {
    EXPECT_TRUE(h.state->groupFill().entries().empty());
    EXPECT_EQ(h.state->groupFill().statusLine(), "");
    test::runTask(h.state->_autoFill(h.state->activeProfile()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].find("\"province\":\"Bangkok\""), std::string::npos);
}

TEST_F(GroupFillTest, FillAsEachTravellerMarksThemOnThisPageOnly) {
    h.scope.activeTripIdProvider().set(tripId);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Fill as MARIVEN KESSLOW", "Fill as OLIVER HARGREAVE",
                                                  "Fill as HARUKA MORISAWA"}));
    EXPECT_EQ(h.state->groupFill().statusLine(), "Trip Bangkok: 0 of 3 travellers filled on this page");

    test::runTask(h.state->_fillAs(ids[1]));
    ASSERT_EQ(sent.size(), 1u);
    // The traveller's own data and the trip's answers, whoever the active profile is.
    EXPECT_NE(sent[0].find("\"familyName\":\"HARGREAVE\""), std::string::npos);
    EXPECT_NE(sent[0].find("\"province\":\"Bangkok\""), std::string::npos);
    EXPECT_EQ(h.state->activeProfileId(), ids[0]);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Fill as MARIVEN KESSLOW", "\u2713 Fill as OLIVER HARGREAVE",
                                                  "Fill as HARUKA MORISAWA"}));
    EXPECT_EQ(h.state->groupFill().statusLine(), "Trip Bangkok: 1 of 3 travellers filled on this page");

    // A run that left a field unfilled marks nobody, yet the page now holds that traveller's data:
    // what is downloaded or submitted there next is theirs.
    pageTakesAll = false;
    test::runTask(h.state->_fillAs(ids[2]));
    EXPECT_EQ(h.state->groupFill().statusLine(), "Trip Bangkok: 1 of 3 travellers filled on this page");
    const auto owner = h.state->groupFill().receiptOwner(*Url::parse(kTdacPage));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->id, ids[2]);

    // A new page is a new form.
    test::runTask(h.state->onPageLoadFinished(kTdacPage + "next"));
    EXPECT_EQ(h.state->groupFill().statusLine(), "Trip Bangkok: 0 of 3 travellers filled on this page");
}

TEST_F(GroupFillTest, SomeoneOutsideTheTripIsNotFilled) {
    h.scope.activeTripIdProvider().set(tripId);
    test::runTask(h.state->_fillAs("not-a-traveller"));
    EXPECT_TRUE(sent.empty());
    // A traveller whose profile was removed leaves the trip and the list.
    test::runTask(h.scope.profilesProvider().removeWithData(ids[1]));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Fill as MARIVEN KESSLOW", "Fill as HARUKA MORISAWA"}));
}
