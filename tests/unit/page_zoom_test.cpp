/*
 * Checks page zoom from the bare step arithmetic up to the level kept for each host. Row tests
 * cover stepAbove, stepBelow and parseLevel, which need no browser. The others drive a browser
 * state with a fake web view and a fake store: zoomIn, zoomOut and resetZoom change the view and
 * the store, and onPageLoaded brings the kept level back to the view. The last two tests hold back
 * the opening of the store, so that tasks overlap in a chosen way and the outcome must not depend
 * on which finishes first.
 */
#include <gtest/gtest.h>

#include "core/completion.h"
#include "features/browser/page_zoom.h"
#include "support/browser_state_harness.h"

using namespace pelmora;

namespace {

struct StepRow {
    const char* name;
    double level;
    double above;
    double below;
};

void PrintTo(const StepRow& r, std::ostream* os) { *os << r.name; }

class ZoomStepTest : public testing::TestWithParam<StepRow> {};

// EXPECT_DOUBLE_EQ allows only a few units in the last place, so the answer has to be the step
// itself and not a level close to it.
TEST_P(ZoomStepTest, NextStepUpAndDown) {
    EXPECT_DOUBLE_EQ(PageZoom::stepAbove(GetParam().level), GetParam().above);
    EXPECT_DOUBLE_EQ(PageZoom::stepBelow(GetParam().level), GetParam().below);
}

// At the ends the level stays where it is: 3.0 goes up to 3.0, and 0.3 down to 0.3. A level
// between steps goes to its neighbours, 1.15 to 1.2 or 1.1. One beyond the range, 5.0, comes back
// to 3.0 in both directions.
INSTANTIATE_TEST_SUITE_P(
    Levels, ZoomStepTest,
    testing::Values(StepRow{"ActualSize", 1.0, 1.1, 0.9}, StepRow{"Largest", 3.0, 3.0, 2.4},
                    StepRow{"Smallest", 0.3, 0.5, 0.3}, StepRow{"BetweenSteps", 1.15, 1.2, 1.1},
                    // What the engine hands back for 1.1 may be a hair off it.
                    StepRow{"AHairBelowAStep", 1.0999999, 1.2, 1.0}, StepRow{"AHairAboveAStep", 1.1000001, 1.2, 1.0},
                    StepRow{"BeyondTheLargest", 5.0, 3.0, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseRow {
    const char* name;
    std::string text;
    std::optional<double> level;
};

void PrintTo(const ParseRow& r, std::ostream* os) { *os << r.name; }

class ZoomParseTest : public testing::TestWithParam<ParseRow> {};

TEST_P(ZoomParseTest, KeptLevel) {
    const auto parsed = PageZoom::parseLevel(GetParam().text);
    // Compares whether there is a level at all before the value is read; without this stop an
    // unexpected level would be dereferenced against an empty expectation.
    ASSERT_EQ(parsed.has_value(), GetParam().level.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_DOUBLE_EQ(*parsed, *GetParam().level);
    }
}

// The whole text must be a number with a decimal point and lie within the steps, so "1.5x" is
// refused rather than read as 1.5. NaN needs a row of its own, because every ordered comparison
// with it is false and a plain "too small or too large" check would let it through.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZoomParseTest,
    testing::Values(ParseRow{"Written", "1.20", 1.2}, ParseRow{"Smallest", "0.30", 0.3},
                    ParseRow{"Largest", "3.00", 3.0}, ParseRow{"Empty", "", std::nullopt},
                    ParseRow{"NotANumber", "big", std::nullopt}, ParseRow{"DecimalComma", "1,5", std::nullopt},
                    ParseRow{"TrailingText", "1.5x", std::nullopt}, ParseRow{"TooLarge", "100", std::nullopt},
                    ParseRow{"Zero", "0", std::nullopt}, ParseRow{"Negative", "-1.5", std::nullopt},
                    ParseRow{"NaN", "nan", std::nullopt}, ParseRow{"Infinite", "inf", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kPage = "https://tdac.immigration.go.th/arrival-card/";
// The key holds the host of kPage without its path, so all pages of one host share a level.
const std::string kKey = "zoom::tdac.immigration.go.th";

// A browser state opened on kPage that already has its web view. The view is shared with the
// state, so a test can read the zoom the state has set.
struct ZoomFixture {
    test::BrowserStateHarness h{kPage};
    std::shared_ptr<test::FakeWebViewController> web = std::make_shared<test::FakeWebViewController>();
    ZoomFixture() { test::runTask(h.state->onWebViewCreated(web)); }
    PageZoom& zoom() { return h.state->pageZoom(); }
    // Sets the view's address before reporting the load, because a level is not applied when the
    // view is at another address than the loaded page.
    void showPage(const std::string& url) {
        web->url = url;
        test::runTask(zoom().onPageLoaded(web, url));
    }
};

}  // namespace

// Two steps up go from 1.0 over 1.1 to 1.2, and three down over 1.1 and 1.0 to 0.9. The store
// holds the level as text with two decimals.
TEST(PageZoom, StepsAreKeptForThePagesHostAndActualSizeForgetsThem) {
    ZoomFixture f;
    f.showPage(kPage);
    test::runTask(f.zoom().zoomIn());
    test::runTask(f.zoom().zoomIn());
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.2);
    EXPECT_EQ(f.h.kv->entries[kKey], "1.20");
    test::runTask(f.zoom().zoomOut());
    test::runTask(f.zoom().zoomOut());
    test::runTask(f.zoom().zoomOut());
    EXPECT_DOUBLE_EQ(f.web->zoom, 0.9);
    EXPECT_EQ(f.h.kv->entries[kKey], "0.90");
    test::runTask(f.zoom().resetZoom());
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.0);
    // A reset removes the entry instead of writing "1.00". count is used because operator[] would
    // add the very entry that must be gone.
    EXPECT_EQ(f.h.kv->entries.count(kKey), 0u);
}

// The view keeps one level for every page: a site without a kept level must not show at the
// level of the site before it.
TEST(PageZoom, EachLoadedPageTakesItsOwnHostsLevel) {
    ZoomFixture f;
    f.h.kv->entries[kKey] = "1.50";
    f.showPage(kPage);
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.5);
    f.showPage("https://www.ica.gov.sg/");
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.0);
    // Another path on the first host: the level kept for it must come back after the visit to a
    // host that has none.
    f.showPage(kPage + "step-2");
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.5);
}

TEST(PageZoom, AKeptLevelOutsideTheStepsShowsThePageAtItsOwnSize) {
    ZoomFixture f;
    // Starts away from 1.0, so that the 1.0 expected below shows the load has set the zoom and not
    // merely left it alone.
    f.web->zoom = 1.7;
    f.h.kv->entries[kKey] = "40";
    f.showPage(kPage);
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.0);
}

TEST(PageZoom, AStoreThatCannotBeReadLeavesThePageAtItsOwnSizeAndTheLoadGoesOn) {
    ZoomFixture f;
    f.web->zoom = 1.7;
    f.h.kv->failReads = true;
    // A failed read counts as no kept level: the load ends without an exception, and the view
    // still goes from 1.7 to 1.0.
    EXPECT_NO_THROW(f.showPage(kPage));
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.0);
}

// The level read for a page must not land on the next site, opened while the store was read.
TEST(PageZoom, ALevelReadForAPageTheViewHasLeftIsNotApplied) {
    ZoomFixture f;
    f.h.kv->entries[kKey] = "1.50";
    // showPage is passed over on purpose, as it would give the view and the load report the same
    // address.
    f.web->url = "https://www.ica.gov.sg/";
    test::runTask(f.zoom().onPageLoaded(f.web, kPage));
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.0);
}

TEST(PageZoom, APageWithoutAHostZoomsButKeepsNothing) {
    ZoomFixture f;
    f.showPage("about:blank");
    test::runTask(f.zoom().zoomIn());
    EXPECT_DOUBLE_EQ(f.web->zoom, 1.1);
    // Without a host there is no key to write under. The log of writes is checked, so an entry
    // under some odd key would show as well.
    EXPECT_TRUE(f.h.kv->writeLog.empty());
}

TEST(PageZoom, ALevelKeptByOneScreenIsTheNextScreensOnTheSameStore) {
    auto kv = std::make_shared<test::FakeKeyValueStore>();
    {
        // The inner block ends the first state before the second begins. Only the store outlives
        // it, so the 1.1 expected from the new view can have come from nowhere else.
        test::BrowserStateHarness first(kPage, kv);
        auto web = std::make_shared<test::FakeWebViewController>();
        test::runTask(first.state->onWebViewCreated(web));
        web->url = kPage;
        test::runTask(first.state->pageZoom().zoomIn());
    }
    test::BrowserStateHarness second(kPage, kv);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(second.state->onWebViewCreated(web));
    web->url = kPage;
    test::runTask(second.state->pageZoom().onPageLoaded(web, kPage));
    EXPECT_DOUBLE_EQ(web->zoom, 1.1);
}

// The state knows its page here but has no view to zoom, so neither a step nor a reset may write
// to the store.
TEST(PageZoom, WithoutAWebViewNothingIsKept) {
    test::BrowserStateHarness h(kPage);
    test::runTask(h.state->pageZoom().zoomIn());
    test::runTask(h.state->pageZoom().resetZoom());
    EXPECT_TRUE(h.kv->writeLog.empty());
}

namespace {

// A store whose opens wait, while `gated`, until the test lets each one through.
struct GatedStores : KeyValueStoreFactory {
    std::shared_ptr<test::FakeKeyValueStore> inner = std::make_shared<test::FakeKeyValueStore>();
    bool gated = false;
    std::vector<Completion<void>> waiting;
    Task<std::shared_ptr<KeyValueStore>> open() override {
        // Looked at once for each open: clearing `gated` lets later opens straight through, but
        // those already waiting still need their gate resolved.
        if (gated) {
            Completion<void> gate;
            // The list gets a copy of the gate. Copies share one state, so resolving the copy
            // wakes the open that waits on the original.
            waiting.push_back(gate);
            co_await gate;
        }
        // Each open leads to the same inner store, so overlapping writes meet in one set of
        // entries.
        co_return co_await inner->open();
    }
};

}  // namespace

// Two quick steps whose writes the store would finish in the other order: the level kept is
// the one on screen.
TEST(PageZoom, TheLastStepIsKeptWhateverOrderTheStoreFinishesIn) {
    auto stores = std::make_shared<GatedStores>();
    test::BrowserStateHarness h(kPage, stores);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->onWebViewCreated(web));
    web->url = kPage;
    stores->gated = true;
    // Started without waiting for the end, so the second step begins while the first is still held
    // at its gate.
    h.state->run(h.state->pageZoom().zoomIn(), "zooming in");
    h.state->run(h.state->pageZoom().zoomIn(), "zooming in");
    // No gate has been opened yet, so this shows that the view changes without waiting for the
    // store.
    EXPECT_DOUBLE_EQ(web->zoom, 1.2);
    // Opens the gates newest first, so a first step that wrote its own "1.10" late would replace
    // "1.20". Tasks let through may open the store again, hence several rounds, with a limit so
    // that the test ends.
    for (int round = 0; round < 3 && !stores->waiting.empty(); ++round) {
        // The list is emptied before the gates are resolved, because a task that goes on may add a
        // new gate while the loop is running.
        auto gates = std::exchange(stores->waiting, {});
        for (auto it = gates.rbegin(); it != gates.rend(); ++it) it->resolve();
        test::pumpFor(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(stores->inner->entries[kKey], "1.20");
}

// The page's kept level, read from a slow store, must not undo a zoom the user made meanwhile.
TEST(PageZoom, AZoomMadeWhileThePagesLevelIsReadStands) {
    auto stores = std::make_shared<GatedStores>();
    test::BrowserStateHarness h(kPage, stores);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->onWebViewCreated(web));
    web->url = kPage;
    stores->gated = true;
    h.state->run(h.state->pageZoom().onPageLoaded(web, kPage), "page load");
    h.state->run(h.state->pageZoom().zoomIn(), "zooming in");
    // One open is the page load reading its level, the other the zoom step keeping its own. With
    // fewer, the two would not overlap and the test would prove nothing.
    ASSERT_EQ(stores->waiting.size(), 2u);
    stores->gated = false;
    // The load's read goes first and finds no entry, which would normally put the page at 1.0. The
    // user's 1.1 has to survive that.
    for (auto& gate : std::exchange(stores->waiting, {})) gate.resolve();
    test::pumpFor(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(web->zoom, 1.1);
    EXPECT_EQ(stores->inner->entries[kKey], "1.10");
}
