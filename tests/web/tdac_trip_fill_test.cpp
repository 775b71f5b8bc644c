// The whole arrival card for a group: each traveller's personal section from their profile,
// travel and accommodation from the trip, on a fixture with a traveller bar and cascading lists.
// Checked in the page's own form model, not only in the fields.
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "support/sample_trip.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;
using namespace pelmora::test;

namespace {

const std::string kAddress = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=50";

const std::vector<std::string> kTripKeys{"arrivalDate", "countryBoarded", "purpose", "travelMode", "transportMode",
                                         "flightNo", "departureDate", "accommodationType", "province", "district",
                                         "subDistrict", "postCode", "address", "recentCountries"};

FillRunResult fill(test::WebFixture& web, const PassportProfile& p, std::optional<Trip> trip) {
    AutofillEngine engine;
    return test::runTask(engine.fill(web.controller, true, p, *Url::parse(kAddress), nullptr, std::move(trip)));
}

std::vector<std::string> rowsOf(const FillRunResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.dataResults())
        out.push_back(row.key + "," + (row.ok ? "true" : "false") + "," + row.note.value_or("-"));
    return out;
}

std::vector<std::string> keysOf(const FillRunResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.dataResults()) out.push_back(row.key);
    return out;
}

struct GroupRow {
    const char* name;
    PassportProfile profile;
    std::vector<std::string> personalKeys;  // rows before the trip's, in fill order
    json model;                             // the traveller's members of tdacModel.travellers[i]
};

std::vector<GroupRow> groupRows() {
    return {
        {"Chinese",
         chineseTraveller(),
         {"familyName", "firstName", "passportNo", "birthYear", "birthMonth", "birthDay", "gender", "residenceCountry",
          "cityOfResidence", "occupation", "phoneCode", "phoneNo", "email", "nationality"},
         {{"familyName", "KESSLOW"}, {"firstName", "MARIVEN"}, {"passportNo", "KT5092714"}, {"nationality", "CHN"},
          {"birthDay", "22"}, {"birthMonth", "03"}, {"birthYear", "1968"}, {"gender", "FEMALE"},
          {"occupation", "ACCOUNTANT"}, {"countryOfResidence", "CHN"}, {"cityOfResidence", "SHANGHAI"},
          {"phoneCode", "+86"}, {"phoneNo", "138 0013 8000"}, {"email", "mariven.k@example.cn"}}},
        {"British",
         britishTraveller(),
         {"familyName", "firstName", "passportNo", "birthYear", "birthMonth", "birthDay", "gender", "residenceCountry",
          "cityOfResidence", "occupation", "phoneCode", "phoneNo", "email", "nationality"},
         {{"familyName", "HARGREAVE"}, {"firstName", "OLIVER JAMES"}, {"passportNo", "533401872"},
          {"nationality", "GBR"}, {"birthDay", "04"}, {"birthMonth", "11"}, {"birthYear", "1985"}, {"gender", "MALE"},
          {"occupation", "ENGINEER"}, {"countryOfResidence", "SGP"}, {"cityOfResidence", "SINGAPORE"},
          {"phoneCode", "+44"}, {"phoneNo", "7700 900123"}, {"email", "o.hargreave@example.co.uk"}}},
        {"Japanese",
         japaneseTraveller(),
         {"familyName", "firstName", "passportNo", "birthYear", "birthMonth", "birthDay", "gender", "residenceCountry",
          "occupation", "phoneNo", "nationality"},
         {{"familyName", "MORISAWA"}, {"firstName", "HARUKA"}, {"nationality", "JPN"}, {"birthYear", "2001"},
          {"birthMonth", "07"}, {"birthDay", "09"}, {"gender", "FEMALE"}, {"occupation", "STUDENT"},
          {"countryOfResidence", "JPN"}, {"cityOfResidence", ""}, {"phoneCode", "+66"}, {"phoneNo", "0901234567"},
          {"email", ""}}},
    };
}

// Three travellers one after the other, as an agent fills a group submission: every row true,
// every traveller's own answers in their own entry of the model, the trip's in the shared ones.
TEST(TdacTripFill, AGroupOfThreeFillsEverySectionIntoThePagesModel) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_full_card.html"), kAddress));
    const auto rows = groupRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        if (i > 0) web.eval("addTraveller()");
        const auto result = fill(web, rows[i].profile, bangkokTrip());
        std::vector<std::string> keys = rows[i].personalKeys;
        keys.insert(keys.end(), kTripKeys.begin(), kTripKeys.end());
        EXPECT_EQ(keysOf(result), keys);
        for (const auto& row : rowsOf(result)) EXPECT_NE(row.find(",true,"), std::string::npos) << row;
    }
    const json model = web.eval("window.tdacModel").value_or(json::object());
    ASSERT_EQ(model["travellers"].size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& t = model["travellers"][i];
        for (auto it = rows[i].model.begin(); it != rows[i].model.end(); ++it)
            EXPECT_EQ(t.value(it.key(), json("absent")), it.value()) << rows[i].name << " model." << it.key();
    }
    EXPECT_EQ(model["travel"], (json{{"arrivalDate", "2026-12-17"}, {"countryBoarded", "SGP"}, {"purpose", "HOLIDAY"},
                                     {"travelMode", "AIR"}, {"transportMode", "COMMERCIAL FLIGHT"},
                                     {"flightNo", "TG404"}, {"departureDate", "2026-12-28"}}));
    EXPECT_EQ(model["accommodation"],
              (json{{"accommodationType", "HOTEL"}, {"province", "BANGKOK"}, {"district", "PATHUM WAN"},
                    {"subDistrict", "LUMPHINI"}, {"postCode", "10330"}, {"address", "88 Witthayu Road"}}));
    // The group's countries of the last 14 days, entered once and kept by the next two fills.
    EXPECT_EQ(model["health"], (json{{"recentCountries", {"SGP", "MYS"}}}));
    // What the traveller sees matches the model: the bar names the three, the cascade shows its picks.
    EXPECT_EQ(web.eval("document.getElementById('traveller-bar').textContent"),
              json("Traveller 1: KESSLOWTraveller 2: HARGREAVETraveller 3: MORISAWA+ Add traveller"));
    EXPECT_EQ(web.eval("document.getElementById('mat-select-4').textContent"), json("LUMPHINI"));
    EXPECT_EQ(web.eval("Array.from(document.querySelectorAll('mat-chip-row .mdc-evolution-chip__text-label'))"
                       ".map((c) => c.textContent)"),
              json({"SGP : SINGAPOREAN", "MYS : MALAYSIAN"}));
}

// Without a trip only the personal section is filled: the travel section stays as it was.
TEST(TdacTripFill, WithoutATripTheTravelSectionIsLeftAlone) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_full_card.html"), kAddress));
    const auto result = fill(web, britishTraveller(), std::nullopt);
    for (const auto& key : keysOf(result))
        EXPECT_EQ(std::find(kTripKeys.begin(), kTripKeys.end(), key), kTripKeys.end()) << key;
    const json model = web.eval("window.tdacModel").value_or(json::object());
    EXPECT_EQ(model["travel"]["arrivalDate"], nullptr);
    EXPECT_EQ(model["accommodation"]["province"], nullptr);
    EXPECT_EQ(model["travellers"][0]["familyName"], "HARGREAVE");
}

// Answers the page cannot take are reported with why, and the run goes on past them.
TEST(TdacTripFill, AnswersThePageCannotTakeSayWhy) {
    struct Row {
        const char* name;
        std::function<void(Trip&)> edit;
        std::string key;
        std::string expected;  // the key's row
    };
    const std::vector<Row> rows{
        {"ProvinceTheListLacks", [](Trip& t) { t.province = "Atlantis"; }, "province", "province,false,option_not_found"},
        // Its province was not picked, so the district list never opens.
        {"DistrictAfterAMissingProvince", [](Trip& t) { t.province = "Atlantis"; }, "district",
         "district,false,list_not_ready"},
        {"PurposeTheListLacks", [](Trip& t) { t.purpose = "PILGRIMAGE"; }, "purpose", "purpose,false,option_not_found"},
        {"TravelModeWithoutARadio", [](Trip& t) { t.travelMode = "RAIL"; }, "travelMode",
         "travelMode,false,option_not_found"},
        {"SubDistrictOfAnotherDistrict", [](Trip& t) { t.subDistrict = "Patong"; }, "subDistrict",
         "subDistrict,false,option_not_found"},
        {"NoRecentCountries", [](Trip& t) { t.recentCountries.clear(); }, "address", "address,true,filled"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::WebFixture web;
        ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_full_card.html"), kAddress));
        Trip trip = bangkokTrip();
        row.edit(trip);
        const auto result = fill(web, japaneseTraveller(), trip);
        const auto all = rowsOf(result);
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const std::string& r) { return r.rfind(row.key + ",", 0) == 0; });
        ASSERT_NE(it, all.end());
        EXPECT_EQ(*it, row.expected);
        // The run went on to the last answer: the countries of the last 14 days when the trip has any.
        EXPECT_EQ(all.back(), trip.recentCountries.empty() ? "address,true,filled" : "recentCountries,true,filled");
    }
}

// The chip list of the last 14 days ends as the trip says, whatever the traveller picked before:
// picks the trip names stay, others go by their own remove button, missing ones are added; a
// country the list lacks is said, and the others are still entered.
TEST(TdacTripFill, TheCountriesOfTheLast14DaysEndAsTheTripSays) {
    struct Row {
        const char* name;
        std::vector<std::string> pickedBefore;  // by the traveller, through the page's own list
        std::vector<std::string> trip;
        json model;       // health.recentCountries afterwards
        std::string row;  // the recentCountries row
    };
    const std::vector<Row> rows{
        {"NonePickedBefore", {}, {"SGP", "MYS"}, {"SGP", "MYS"}, "recentCountries,true,filled"},
        {"OneKeptOneTakenOut", {"THA", "SGP"}, {"SGP", "MYS"}, {"SGP", "MYS"}, "recentCountries,true,filled"},
        {"AllThereAlreadyInAnotherOrder", {"MYS", "SGP"}, {"SGP", "MYS"}, {"MYS", "SGP"}, "recentCountries,true,filled"},
        {"CountryTheListLacks", {}, {"SGP", "NOR", "MYS"}, {"SGP", "MYS"}, "recentCountries,false,option_not_found"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::WebFixture web;
        ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_full_card.html"), kAddress));
        for (const auto& code : row.pickedBefore) {
            web.eval("(() => { const i = document.getElementById('mat-input-40'); i.value = " + json(code).dump() +
                     "; i.dispatchEvent(new Event('input', {bubbles: true})); return 1; })()");
            ASSERT_TRUE(test::pumpUntil(
                [&] { return web.eval("document.querySelectorAll('.cdk-overlay-pane mat-option').length") != json(0); },
                std::chrono::seconds(3)));
            web.eval("document.querySelector('.cdk-overlay-pane mat-option').click(); 1");
        }
        ASSERT_EQ(web.eval("window.tdacModel.health.recentCountries"), json(row.pickedBefore));
        Trip trip = bangkokTrip();
        trip.recentCountries = row.trip;
        const auto all = rowsOf(fill(web, japaneseTraveller(), trip));
        EXPECT_EQ(all.back(), row.row);
        EXPECT_EQ(web.eval("window.tdacModel.health.recentCountries"), row.model);
        // What the traveller sees: a chip for each, and no half-typed text left in the box.
        EXPECT_EQ(web.eval("document.querySelectorAll('mat-chip-row').length"), json(row.model.size()));
        EXPECT_EQ(web.eval("document.getElementById('mat-input-40').value"), json(""));
    }
}

}  // namespace
