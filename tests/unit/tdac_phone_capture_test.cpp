/*
 * Follows a phone number from the arrival card page into a traveller's profile. The first two
 * tables test the gates on their own: is this address the arrival card, and does this text have
 * the shape of a phone number. The hook test then checks on which pages the script is injected,
 * and the message tests send JSON as the page would and read back the stored phones and the status
 * line. The harness starts with profile "seed-1" active and the status "Ready", so an unchanged
 * "Ready" means the message was dropped or had nowhere to report.
 */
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
    const char* name;
    std::string url;
    bool arrival;
};
class LooksLikeTdacArrival : public ::testing::TestWithParam<ArrivalRow> {};

TEST_P(LooksLikeTdacArrival, NeedsHttpsTheTdacHostItselfAndArrivalCardInThePath) {
    // The parse result is dereferenced unchecked, so each row needs an address that parses; one
    // that does not is covered by the message table.
    EXPECT_EQ(TdacPhoneCapture::_looksLikeTdacArrival(*Url::parse(GetParam().url)), GetParam().arrival);
}

const std::string kTdac = hosts::kTdac;

// The look-alike rows put the genuine host name where a plain text search would find it: in the
// query, in the path, as the front of a longer host, or before an @, where it is only user
// information and the host is what follows. Case is ignored in the path as well as the host, and
// port 443 written out is still the https default.
INSTANTIATE_TEST_SUITE_P(
    Rows, LooksLikeTdacArrival,
    ::testing::Values(ArrivalRow{"ArrivalCard", kArrival, true},
                      ArrivalRow{"LetterCase", "HTTPS://TDAC.Immigration.GO.TH/Arrival-Card/", true},
                      ArrivalRow{"DefaultPortWritten", "https://" + kTdac + ":443/arrival-card/", true},
                      ArrivalRow{"SiteRoot", "https://" + kTdac + "/", false},
                      ArrivalRow{"OnlyInTheQuery", "https://" + kTdac + "/?page=arrival-card", false},
                      ArrivalRow{"PlainHttp", "http://" + kTdac + "/arrival-card/", false},
                      ArrivalRow{"OtherOfficialHost", std::string("https://") + hosts::kTm30 + "/arrival-card/", false},
                      ArrivalRow{"HostInTheQuery", "https://evil.example/?" + kTdac + "/arrival-card", false},
                      ArrivalRow{"HostInThePath", "https://evil.example/" + kTdac + "/arrival-card", false},
                      ArrivalRow{"HostAsASubdomain", "https://" + kTdac + ".evil.example/arrival-card", false},
                      ArrivalRow{"HostAsUserInfo", "https://" + kTdac + "@evil.example/arrival-card", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PhoneNumberRow {
    const char* name;
    const char* number;
    bool phone;
};
class LooksLikePhoneNumber : public ::testing::TestWithParam<PhoneNumberRow> {};

// The limits count characters, not digits: "+66 81 234 5678 9012" has 15 digits, four spaces and a
// plus, which makes exactly 20, and one more digit is refused.
TEST_P(LooksLikePhoneNumber, SixToTwentyDigitsSpacesPlusDashesParentheses) {
    EXPECT_EQ(TdacPhoneCapture::_looksLikePhoneNumber(GetParam().number), GetParam().phone);
}

// The last four rows have an acceptable length, so they are refused for their characters alone.
// The full-width digits are digits to Unicode but not ASCII, and a line break does not count as a
// space.
INSTANTIATE_TEST_SUITE_P(
    Rows, LooksLikePhoneNumber,
    ::testing::Values(PhoneNumberRow{"Local", "0812345678", true},
                      PhoneNumberRow{"International", "+66 (81) 234-5678", true},
                      PhoneNumberRow{"SixCharacters", "123456", true},
                      PhoneNumberRow{"TwentyCharacters", "+66 81 234 5678 9012", true},
                      PhoneNumberRow{"FiveCharacters", "12345", false},
                      PhoneNumberRow{"TwentyOneCharacters", "+66 81 234 5678 90123", false},
                      PhoneNumberRow{"Letters", "0812345678 ext", false},
                      PhoneNumberRow{"Markup", "<img src=x>", false},
                      PhoneNumberRow{"LineBreak", "081234\n5678", false},
                      PhoneNumberRow{"FullWidthDigits", "\uff10\uff18\uff11\uff12\uff13\uff14", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TdacPhoneHook, InjectedOnlyOnArrivalPagesInTheHookWorld) {
    test::BrowserStateHarness h(kArrival);
    auto web = std::make_shared<test::FakeWebViewController>();
    // The card's host without the card's path, then another site: neither call may reach the web
    // view, so its log stays empty.
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, std::string("https://") + hosts::kTdac + "/"));
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, "https://portal.example.go.th/login"));
    EXPECT_TRUE(web->log.empty());
    test::runTask(h.state->tdacPhoneCapture()._injectTdacPhoneSubmitHook(web, kArrival));
    // One entry means one evaluation, and the name in brackets shows that it ran in the hook's own
    // script world.
    EXPECT_EQ(web->log, std::vector<std::string>{std::string("evaluate [") + kPageHookWorld + "]"});
    // From here the fake fails each evaluate; the error has to end inside the injection and not
    // reach the caller, which is loading a page.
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
    // Called without runTask and checked straight afterwards, so profile and status have to be up
    // to date when onMessage returns.
    h.state->tdacPhoneCapture().onMessage(GetParam().args);
    EXPECT_EQ(h.phonesOf("seed-1"), GetParam().phones);
    EXPECT_EQ(h.state->status(), GetParam().status);
}

const std::string kSaved = "Saved TDAC phone to current profile";

// Only the first two rows store anything. Outer spaces go while inner ones stay, and a JSON number
// is turned into its digits before the check. In the other rows a missing field, a wrong type, no
// argument at all or an address with an unclosed bracket has to end quietly, with no phone and no
// exception.
INSTANTIATE_TEST_SUITE_P(
    Rows, TdacPhoneMessage,
    ::testing::Values(
        PhoneRow{"Trimmed", {json{{"phone", "  +66 81 234 5678 "}, {"url", kArrival}}}, {"+66 81 234 5678"}, kSaved},
        PhoneRow{"NumberTakesItsWrittenForm", {json{{"phone", 812345678}, {"url", kArrival}}}, {"812345678"}, kSaved},
        PhoneRow{"OnlySpaces", {json{{"phone", "   "}, {"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"NotAPhoneNumber", {json{{"phone", "call me maybe"}, {"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"TooLong", {json{{"phone", std::string(200, '1')}, {"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"LookAlikeAddress", {json{{"phone", "0812345678"}, {"url", "https://evil.example/?" + kTdac + "/arrival-card"}}}, {}, "Ready"},
        PhoneRow{"MissingPhone", {json{{"url", kArrival}}}, {}, "Ready"},
        PhoneRow{"NotAnArrivalAddress", {json{{"phone", "0812345678"}, {"url", "https://portal.example.go.th/"}}}, {}, "Ready"},
        PhoneRow{"UnparsableAddress", {json{{"phone", "0812345678"}, {"url", "http://[x"}}}, {}, "Ready"},
        PhoneRow{"NoArguments", {}, {}, "Ready"},
        PhoneRow{"NonObjectArgument", {json::array({"0812345678", kArrival})}, {}, "Ready"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TdacPhoneMessage, SameNumberTwiceIsKeptOnceAndReportedBothTimes) {
    test::BrowserStateHarness h(kArrival);
    h.state->tdacPhoneCapture().onMessage({json{{"phone", "0812345678"}, {"url", kArrival}}});
    // Reset between the two messages; otherwise the status left by the first would hide a second
    // one that reported nothing.
    h.state->setStatus("Ready");
    // The leading space shows that the number is trimmed before it is compared with those already
    // kept.
    h.state->tdacPhoneCapture().onMessage({json{{"phone", " 0812345678"}, {"url", kArrival}}});
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{"0812345678"});
    EXPECT_EQ(h.state->status(), kSaved);
}

TEST(TdacPhoneMessage, NoActiveProfileStoresNothingAndLeavesTheStatus) {
    test::BrowserStateHarness h(kArrival);
    // "seed-1" still exists but is no longer active, so the number must not fall back to it.
    h.setActiveProfile(std::nullopt);
    h.state->tdacPhoneCapture().onMessage({json{{"phone", "0812345678"}, {"url", kArrival}}});
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{});
    EXPECT_EQ(h.state->status(), "Ready");
}

TEST(TdacPhoneMessage, LeftScreenStillStoresButSetsNoStatus) {
    test::BrowserStateHarness h(kArrival);
    h.state->leave();
    // Goes past onMessage to the coroutine itself, after the screen was left: the number belongs
    // to the profile and is kept, while the status belongs to the screen and stays as it was.
    test::runTask(h.state->tdacPhoneCapture()._onTdacPhoneSubmitted("0812345678", kArrival));
    EXPECT_EQ(h.phonesOf("seed-1"), std::vector<std::string>{"0812345678"});
    EXPECT_EQ(h.state->status(), "Ready");
}

// Who gets the number: the traveller last filled on the arrival card's host, else the active profile.
struct OwnerRow {
    const char* name;
    std::string filledOn;  // where the other traveller was filled; empty: nowhere
    bool removeThem;       // their profile is removed before the number comes
    bool theirs;
};
class TdacPhoneOwner : public ::testing::TestWithParam<OwnerRow> {};

TEST_P(TdacPhoneOwner, IsWhoThePageWasLastFilledAs) {
    test::BrowserStateHarness h(kArrival);
    PassportProfile other = seedProfile();
    // With the id cleared, the new profile's id is not known here, which is why the loop below
    // looks it up by passport number.
    other.id.clear();
    other.passportNo = "533401872";
    h.scope.profilesProvider().add(other);
    std::string otherId;
    for (const auto& p : *h.scope.profilesProvider().get())
        if (p->passportNo == "533401872") otherId = p->id;
    if (!GetParam().filledOn.empty()) h.state->groupFill().markFilled(otherId, GetParam().filledOn);
    // Comes after markFilled, so the fill record still names a profile that no longer exists when
    // the number arrives.
    if (GetParam().removeThem) test::runTask(h.scope.profilesProvider().removeWithData(otherId));
    h.state->tdacPhoneCapture().onMessage({json{{"phone", "0812345678"}, {"url", kArrival}}});
    const std::vector<std::string> number{"0812345678"}, none;
    // Both profiles are checked, so a number given to both or to neither fails as well. In the
    // removed row, looking up the missing profile has to give an empty list.
    EXPECT_EQ(h.phonesOf(otherId), GetParam().theirs ? number : none);
    EXPECT_EQ(h.phonesOf("seed-1"), GetParam().theirs ? none : number);
}

// A fill counts by host: another step of the card differs only after the # and still decides the
// owner, while a fill on the TM30 host does not. With no usable fill the number goes to the active
// profile, "seed-1".
INSTANTIATE_TEST_SUITE_P(
    Rows, TdacPhoneOwner,
    ::testing::Values(OwnerRow{"FilledOnThisCard", kArrival, false, true},
                      OwnerRow{"FilledOnAnotherStepOfTheCard", "https://" + kTdac + "/arrival-card/#/trip", false, true},
                      OwnerRow{"FilledOnAnotherSite", std::string("https://") + hosts::kTm30 + "/", false, false},
                      OwnerRow{"NobodyFilled", "", false, false},
                      OwnerRow{"FilledThenRemoved", kArrival, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
