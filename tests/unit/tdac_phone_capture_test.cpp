#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "support/browser_state_harness.h"
#include "support/run_loop.h"

using namespace pelmora;
using nlohmann::json;

namespace {

const std::string kArrival = std::string("https://") + hosts::kTdac + "/arrival-card/#/contact";

}  // namespace

struct ArrivalRow {
    std::string url;
    bool arrival;
};
class LooksLikeTdacArrival : public ::testing::TestWithParam<ArrivalRow> {};

TEST_P(LooksLikeTdacArrival, NeedsTheTdacHostAndArrivalCardAnywhere) {
    EXPECT_EQ(TdacPhoneCapture::_looksLikeTdacArrival(*Url::parse(GetParam().url)), GetParam().arrival);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LooksLikeTdacArrival,
    ::testing::Values(ArrivalRow{kArrival, true},
                      ArrivalRow{"HTTPS://TDAC.Immigration.GO.TH/Arrival-Card/", true},
                      ArrivalRow{std::string("https://") + hosts::kTdac + "/?page=arrival-card", true},
                      ArrivalRow{std::string("https://") + hosts::kTdac + "/", false},
                      ArrivalRow{std::string("https://") + hosts::kTm30 + "/arrival-card/", false},
                      ArrivalRow{std::string("https://evil.example/arrival-card/?from=") + hosts::kTdac, true}));

TEST(TdacPhoneHook, InjectedOnlyOnArrivalPagesInTheHookWorld) {
    test::BrowserStateHarness h(kArrival);
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, std::string("https://") + hosts::kTdac + "/"));
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, "https://portal.example.go.th/login"));
    EXPECT_TRUE(web->log.empty());
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, kArrival));
    EXPECT_EQ(web->log, std::vector<std::string>{std::string("evaluate [") + kPageHookWorld + "]"});
    web->failOn = "evaluate";
    EXPECT_NO_THROW(test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, kArrival)));
}

struct PhoneRow {
    const char* name;
    std::vector<json> args;
    std::vector<std::string> phones;  // of the active profile afterwards
    std::string status;
};
class TdacPhoneMessage : public ::testing::TestWithParam<PhoneRow> {};

TEST_P(TdacPhoneMessage, AddsToTheActiveProfileAsTheTableSays) {
    test::BrowserStateHarness h(kArrival);
    h.state->tdacPhoneCapture().onMessage(GetParam().args);
    EXPECT_EQ(h.phonesOf("seed-1"), GetParam().phones);
    EXPECT_EQ(h.state->status(), GetParam().status);
}

const std::string kSaved = "Saved TDAC phone to current profile";

INSTANTIATE_TEST_SUITE_P(
    Rows, TdacPhoneMessage,
    ::testing::Values(
        PhoneRow{"Trimmed", {json{{"phone", "  +66 81 234 5678 "}, {"url", kArrival}}}, {"+66 81 234 5678"}, kSaved},
        PhoneRow{"NumberTakesItsWrittenForm", {json{{"phone", 812345678}, {"url", kArrival}}}, {"812345678"}, kSaved},
        PhoneRow{"OnlySpaces", {json{{"phone", "   "}, {"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"MissingPhone", {json{{"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"NotAnArrivalAddress", {json{{"phone", "0812345678"}, {"url", "https://portal.example.go.th/"}}}, {}, "Ready"},
        PhoneRow{"UnparsableAddress", {json{{"phone", "0812345678"}, {"url", "http://[x"}}}, {}, "Ready"},
        PhoneRow{"NoArguments", {}, {}, "Ready"},
        PhoneRow{"NonObjectArgument", {json::array({"0812345678", kArrival})}, {}, "Ready"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TdacPhoneMessage, SameNumberTwiceIsKeptOnceAndReportedBothTimes) {
    test::BrowserStateHarness h(kArrival);
    h.state->tdacPhoneCapture().onMessage({json{{"phone", "0812345678"}, {"url", kArrival}}});
    h.state->setStatus("Ready");
    h.state->tdacPhoneCapture().onMessage({json{{"phone", " 0812345678"}, {"url", kArrival}}});
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{"0812345678"});
    EXPECT_EQ(h.state->status(), kSaved);
}

TEST(TdacPhoneMessage, NoActiveProfileStoresNothingAndLeavesTheStatus) {
    test::BrowserStateHarness h(kArrival);
    h.setActiveProfile(std::nullopt);
    h.state->tdacPhoneCapture().onMessage({json{{"phone", "0812345678"}, {"url", kArrival}}});
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{});
    EXPECT_EQ(h.state->status(), "Ready");
}

TEST(TdacPhoneMessage, LeftScreenStillStoresButSetsNoStatus) {
    test::BrowserStateHarness h(kArrival);
    h.state->leave();
    test::runTask(h.state->tdacPhoneCapture()._onTdacPhoneSubmitted("0812345678", kArrival));
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{"0812345678"});
    EXPECT_EQ(h.state->status(), "Ready");
}
