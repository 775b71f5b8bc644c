#include <gtest/gtest.h>

#include "features/browser/find_in_page.h"
#include "support/browser_state_harness.h"

using namespace pelmora;

namespace {

const std::string kPage = "https://tdac.immigration.go.th/arrival-card/";

struct FindFixture {
    test::BrowserStateHarness h{kPage};
    std::shared_ptr<test::FakeWebViewController> web = std::make_shared<test::FakeWebViewController>();
    FindFixture() {
        test::runTask(h.state->onWebViewCreated(web));
        web->log.clear();
    }
    FindInPage& find() { return h.state->findInPage(); }
};

struct LabelRow {
    const char* name;
    FindMatches answer;
    std::string label;
};

void PrintTo(const LabelRow& r, std::ostream* os) { *os << r.name; }

class FindLabelTest : public testing::TestWithParam<LabelRow> {};

TEST_P(FindLabelTest, TheBarSaysWhatThePageAnswered) {
    FindFixture f;
    f.find().show();
    f.find().search("passport");
    EXPECT_EQ(f.find().matchesLabel(), "");
    f.find().onMatches(GetParam().answer);
    EXPECT_EQ(f.find().matchesLabel(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Answers, FindLabelTest,
                         testing::Values(LabelRow{"None", {0}, "No matches"}, LabelRow{"One", {1}, "1 match"},
                                         LabelRow{"Several", {3}, "3 matches"},
                                         LabelRow{"MoreThanCounted", {1000, true}, "More than 1000 matches"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(FindInPage, TypedTextIsSearchedAndEnterAndShiftEnterStepThroughIt) {
    FindFixture f;
    f.find().show();
    f.find().search("pass");
    f.find().next();
    f.find().previous();
    f.find().search("");
    f.find().next();
    EXPECT_EQ(f.web->log, (std::vector<std::string>{"find pass", "find next", "find previous", "end find"}));
}

// Answers that come after the bar was closed, or emptied, belong to no search on show.
TEST(FindInPage, LateAnswersAreNotShown) {
    FindFixture f;
    f.find().show();
    f.find().search("pass");
    f.find().close();
    f.find().onMatches({4});
    EXPECT_EQ(f.find().matchesLabel(), "");

    f.find().show();
    EXPECT_EQ(f.find().text(), "");  // a closed bar opens empty
    f.find().search("pass");
    f.find().search("");
    f.find().onMatches({4});
    EXPECT_EQ(f.find().matchesLabel(), "");
}

TEST(FindInPage, ClosingEndsTheHighlightAndAClosedBarSearchesNothing) {
    FindFixture f;
    f.find().search("pass");  // not open yet
    f.find().show();
    f.find().search("pass");
    f.find().close();
    f.find().next();
    EXPECT_EQ(f.web->log, (std::vector<std::string>{"find pass", "end find"}));
    EXPECT_FALSE(f.find().open());
}

TEST(FindInPage, ANewPageIsSearchedAgainWhileTheBarIsOpen) {
    FindFixture f;
    f.find().show();
    f.find().search("pass");
    f.find().onMatches({2});
    test::runTask(f.find().onPageLoaded(f.web, kPage + "step-2"));
    EXPECT_EQ(f.find().matchesLabel(), "");  // until the new page answers
    EXPECT_EQ(f.web->log.back(), "find pass");

    f.find().close();
    f.web->log.clear();
    test::runTask(f.find().onPageLoaded(f.web, kPage));
    EXPECT_TRUE(f.web->log.empty());
}
