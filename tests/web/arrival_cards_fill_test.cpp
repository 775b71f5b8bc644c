// The Malaysian and Singaporean arrival cards for a group of three, through the same engine,
// script and guard as TDAC: each traveller's answers and the trip's in the page's own model.
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

// Changes only the email and phone of the seed profile. Name, passport and dates come from
// seedProfile, so the values expected for this traveller in cardRows, such as KT5092714 and
// MARIVEN KESSLOW, must follow any change made there.
PassportProfile chinese() {
    PassportProfile p = seedProfile();
    p.email = "mariven.k@example.cn";
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+86 138 0013 8000"});
    return p;
}

// The nationality is given as a word here and as a three-letter code in japanese(), so both
// spellings have to reach the cards' own values: BRITISH is expected as GBR on one card and UNITED
// KINGDOM on the other.
PassportProfile british() {
    PassportProfile p;
    p.passportNo = "533401872";
    p.nationality = "BRITISH";
    p.firstName = "OLIVER JAMES";
    p.lastName = "HARGREAVE";
    p.gender = "Male";
    p.dateOfBirth = "1985-11-04";
    p.dateOfExpiry = "2031-02-14";
    p.email = "o.hargreave@example.co.uk";
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+44 7700 900123"});
    return p;
}

PassportProfile japanese() {
    PassportProfile p;
    p.passportNo = "TR7730215";
    p.nationality = "JPN";
    p.firstName = "HARUKA";
    p.lastName = "MORISAWA";
    p.gender = "Female";
    p.dateOfBirth = "2001-07-09";
    p.dateOfExpiry = "2033-09-30";
    p.email = "haruka.m@example.jp";
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+81 90 1234 5678"});
    return p;
}

struct Traveller {
    PassportProfile profile;
    // Only the keys listed are compared, so an entry may leave some out: the British traveller's
    // entry for Mdac has no passNo, and a wrong value there would go unreported.
    json model;  // the traveller's entry of the page's model
};

// One card with its input and expected outcome. The same address is used to load the page and to
// call the engine, so the two cannot disagree.
struct CardRow {
    const char* name;
    const char* page;
    std::string address;
    const char* modelName;
    std::string site;
    Trip trip;
    std::vector<Traveller> travellers;
    json tripModel;
};

// Dates, flight, travel mode and hotel are the same for both cards, and each card expects them in
// its own form: AIR becomes 1 for Mdac and A for Sgac, and 2026-12-17 becomes 17/12/2026 for Mdac
// but stays as it is for Sgac.
Trip tripTo(const char* boarded, const char* province, const char* district, const char* address,
            const char* postCode) {
    Trip t;
    t.arrivalDate = "2026-12-17";
    t.departureDate = "2026-12-21";
    t.countryBoarded = boarded;
    t.travelMode = "AIR";
    t.flightNo = "SQ 106";
    t.accommodationType = "HOTEL";
    t.province = province;
    t.district = district;
    t.address = address;
    t.postCode = postCode;
    return t;
}

std::vector<CardRow> cardRows() {
    // Phone numbers are expected in two parts. From +86 138 0013 8000, Mdac wants region 86
    // without the plus and Sgac wants dialCode +86, both with 138 0013 8000 as the mobile. The
    // boarding country THA is expected as the port BKK on Sgac.
    return {
        {"Mdac",
         "mdac_arrival_card.html",
         std::string("https://") + hosts::kMalaysiaOnline + "/mdac/main#clock=25",
         "mdacModel",
         "mdac",
         tripTo("SGP", "WP Kuala Lumpur", "Kuala Lumpur", "1 Jalan Sultan Ismail", "50250"),
         {{chinese(),
           {{"name", "MARIVEN KESSLOW"}, {"passNo", "KT5092714"}, {"nationality", "CHN"}, {"dob", "22/03/1968"},
            {"sex", "2"}, {"passExpDte", "07/04/2035"}, {"email", "mariven.k@example.cn"}, {"region", "86"},
            {"mobile", "138 0013 8000"}}},
          {british(),
           {{"name", "OLIVER JAMES HARGREAVE"}, {"nationality", "GBR"}, {"dob", "04/11/1985"}, {"sex", "1"},
            {"passExpDte", "14/02/2031"}, {"region", "44"}, {"mobile", "7700 900123"}}},
          {japanese(),
           {{"name", "HARUKA MORISAWA"}, {"nationality", "JPN"}, {"sex", "2"}, {"region", "81"},
            {"mobile", "90 1234 5678"}}}},
         {{"arrDt", "17/12/2026"}, {"depDt", "21/12/2026"}, {"trvlMode", "1"}, {"vesselNm", "SQ 106"},
          {"embark", "SGP"}, {"accommodationStay", "01"}, {"accommodationAddress1", "1 Jalan Sultan Ismail"},
          {"accommodationState", "14"}, {"accommodationCity", "KUALA LUMPUR"}, {"accommodationPostcode", "50250"}}},
        {"Sgac",
         "sgac_arrival_card.html",
         std::string("https://") + hosts::kSingaporeEservices + "/sgarrivalcard/#clock=25",
         "sgacModel",
         "sgac",
         tripTo("THA", "", "", "10 Bayfront Avenue", "018956"),
         {{chinese(),
           {{"fullName", "MARIVEN KESSLOW"}, {"passportNumber", "KT5092714"}, {"nationality", "CHINA"},
            {"dateOfBirth", "1968-03-22"}, {"sex", "F"}, {"passportExpiry", "2035-04-07"}, {"dialCode", "+86"},
            {"mobile", "138 0013 8000"}, {"email", "mariven.k@example.cn"}}},
          {british(),
           {{"fullName", "OLIVER JAMES HARGREAVE"}, {"nationality", "UNITED KINGDOM"}, {"sex", "M"},
            {"dialCode", "+44"}, {"mobile", "7700 900123"}}},
          {japanese(),
           {{"fullName", "HARUKA MORISAWA"}, {"nationality", "JAPAN"}, {"sex", "F"}, {"dialCode", "+81"},
            {"dateOfBirth", "2001-07-09"}}}},
         {{"arrivalDate", "2026-12-17"}, {"departureDate", "2026-12-21"}, {"travelMode", "A"},
          {"flightNumber", "SQ 106"}, {"lastPort", "BKK"}, {"accommodation", "H"}, {"address", "10 Bayfront Avenue"},
          {"postalCode", "018956"}}},
    };
}

// GoogleTest finds this by argument type and prints a failing row by its name instead of as raw
// bytes.
void PrintTo(const CardRow& r, std::ostream* os) { *os << r.name; }

class ArrivalCardFill : public testing::TestWithParam<CardRow> {};

TEST_P(ArrivalCardFill, AGroupOfThreeFillsThePagesModel) {
    const auto& row = GetParam();
    // One page serves the whole group, so the entries of all three travellers build up in the same
    // model.
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture(std::string("pages/") + row.page), row.address));
    for (std::size_t i = 0; i < row.travellers.size(); ++i) {
        SCOPED_TRACE(i);
        // The first traveller uses the entry the page starts with. For the later ones a new entry
        // must exist before the fill, which is how the model ends with three.
        if (i > 0) web.eval("addTraveller()");
        // A new engine for each traveller, so nothing held in the engine object passes from one
        // fill to the next. The trip is handed over again every time.
        AutofillEngine engine;
        const auto result = test::runTask(
            engine.fill(web.controller, true, row.travellers[i].profile, *Url::parse(row.address), nullptr, row.trip));
        EXPECT_EQ(result.site, row.site);
        EXPECT_FALSE(result.refusal);
        // Without this an empty result would pass, since the loop below would have nothing to
        // check.
        ASSERT_FALSE(result.dataResults().empty());
        for (const auto& r : result.dataResults()) EXPECT_TRUE(r.ok) << r.key << " " << r.note.value_or("-");
        // TDAC's script fills the card, but the debug log names the card.
        const auto debug = result.debugResults();
        // front() needs at least one row, so the test stops here if there is none.
        ASSERT_FALSE(debug.empty());
        EXPECT_EQ(debug.front().note, row.site + ":start");
        // rfind with position 0 tests for a prefix: 0 means the note begins with the site and a
        // colon. A row without a note becomes an empty string and fails.
        for (const auto& d : debug) EXPECT_EQ(d.note.value_or("").rfind(row.site + ":", 0), 0u) << d.note.value_or("-");
    }
    // Read once after the last fill, so an earlier traveller's answers overwritten by a later fill
    // would show up here.
    const json model = web.eval(std::string("window.") + row.modelName).value_or(json::object());
    ASSERT_EQ(model["travellers"].size(), 3u);
    // A key the page did not set reads as "absent", which differs from the expected values and
    // names the gap in the failure message.
    for (std::size_t i = 0; i < row.travellers.size(); ++i)
        for (auto it = row.travellers[i].model.begin(); it != row.travellers[i].model.end(); ++it)
            EXPECT_EQ(model["travellers"][i].value(it.key(), json("absent")), it.value()) << i << " " << it.key();
    for (auto it = row.tripModel.begin(); it != row.tripModel.end(); ++it)
        EXPECT_EQ(model["trip"].value(it.key(), json("absent")), it.value()) << it.key();
}

// The row names become the last part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cards, ArrivalCardFill, testing::ValuesIn(cardRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same guard as TDAC's: a page of the card's look-alike host, or plain http, gets nothing.
TEST(ArrivalCardFill, OnlyOnTheCardsOfficialHost) {
    struct Row {
        const char* name;
        std::string address;
    };
    // Both rows keep an official host and use plain http, so a refusal here cannot come from the
    // host name.
    const std::vector<Row> rows{
        {"MdacOverHttp", std::string("http://") + hosts::kMalaysiaOnline + "/mdac/main"},
        {"SgacOverHttp", std::string("http://") + hosts::kSingaporeEservices + "/sgarrivalcard/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::WebFixture web;
        // Both rows load the Mdac page, so the field read back at the end is the same one in each
        // round.
        ASSERT_TRUE(web.loadHtml(test::readFixture("pages/mdac_arrival_card.html"), row.address));
        AutofillEngine engine;
        const auto result = test::runTask(engine.fill(web.controller, false, chinese(), *Url::parse(row.address)));
        EXPECT_TRUE(result.refusal);
        EXPECT_TRUE(result.results.empty());
        // The refusal alone would not show that the page was left as it was, so the name field is
        // read back from the document too.
        EXPECT_EQ(web.eval("document.getElementById('name').value"), json(""));
    }
}

}  // namespace
