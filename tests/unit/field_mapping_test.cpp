#include <gtest/gtest.h>

#include "features/browser/autofill/mappings/tdac_mapping.h"
#include "features/browser/autofill/mappings/tm30_mapping.h"

using namespace pelmora;
using nlohmann::ordered_json;

namespace {

std::vector<std::string> keysOf(const ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

PassportProfile withPhones(std::vector<std::string> phones) {
    PassportProfile p = seedProfile();
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::move(phones));
    return p;
}

TEST(TdacFieldMapping, SeedProfile) {
    auto v = TdacFieldMapping::values(seedProfile());
    EXPECT_EQ(v.dump(),
              R"({"familyName":"KESSLOW","firstName":"MARIVEN","middleName":"","passportNo":"KT5092714",)"
              R"("nationality":"CHINESE","birthYear":"1968","birthMonth":"03","birthDay":"22","gender":"Female",)"
              R"("residenceCountry":"CHINESE","cityOfResidence":"","occupation":"","phoneCode":"","phoneNo":"",)"
              R"("email":""})");
}

// A trip adds its travel and accommodation answers after the personal ones; a phone written with
// its country code gives the code apart, for a form that asks it in a box of its own.
TEST(TdacFieldMapping, TravellerWithATrip) {
    PassportProfile p = withPhones({"0812", "+44 7700 900123"});
    p.occupation = "ENGINEER";
    p.email = "o.h@example.co.uk";
    p.cityOfResidence = "LEEDS";
    Trip t;
    t.arrivalDate = "2026-12-17";
    t.countryBoarded = "SGP";
    t.travelMode = "AIR";
    t.province = "Bangkok";
    t.subDistrict = "Lumphini";
    t.recentCountries = {"SGP", "MYS"};
    const auto v = TdacFieldMapping::values(p, &t);
    EXPECT_EQ(v["cityOfResidence"], "LEEDS");
    EXPECT_EQ(v["occupation"], "ENGINEER");
    EXPECT_EQ(v["email"], "o.h@example.co.uk");
    EXPECT_EQ(v["phoneCode"], "+44");
    EXPECT_EQ(v["phoneNo"], "+44 7700 900123");
    const std::vector<std::string> keys = keysOf(v);
    const std::vector<std::string> tripKeys(keys.end() - 14, keys.end());
    EXPECT_EQ(tripKeys, (std::vector<std::string>{"arrivalDate", "countryBoarded", "purpose", "travelMode",
                                                  "transportMode", "flightNo", "departureDate", "accommodationType",
                                                  "province", "district", "subDistrict", "postCode", "address",
                                                  "recentCountries"}));
    // The countries of the last 14 days stay a list, with each one's names beside it in the same order.
    EXPECT_EQ(v["recentCountries"], nlohmann::ordered_json({"SGP", "MYS"}));
    EXPECT_EQ(TdacFieldMapping::choices(p, &t)["recentCountries"][1][1], "Malaysia");
    EXPECT_EQ(v["province"], "Bangkok");
    EXPECT_EQ(v["subDistrict"], "Lumphini");
    EXPECT_EQ(TdacFieldMapping::choices(p, &t)["countryBoarded"][1], "Singapore");
    EXPECT_FALSE(TdacFieldMapping::values(p).contains("arrivalDate")) << "no trip, no travel keys";
}

TEST(TdacFieldMapping, PhoneCodeOnlyWhereItsEndIsKnown) {
    struct Row {
        const char* name;
        const char* phone;
        const char* code;
    };
    const std::vector<Row> rows{{"SpaceAfterCode", "+44 20 7946 0000", "+44"},
                                {"DashAfterCode", "+1-202-555-0100", "+1"},
                                {"NoPlus", "0812345678", ""},
                                {"RunTogether", "+66812345678", ""},
                                {"PlusOnly", "+", ""},
                                {"CodeOnly", "+44", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(TdacFieldMapping::values(withPhones({row.phone}))["phoneCode"], row.code) << row.name;
}

TEST(Tm30FieldMapping, SeedProfile) {
    auto v = Tm30FieldMapping::values(seedProfile());
    EXPECT_EQ(v.dump(),
              R"({"passportNo":"KT5092714","firstName":"MARIVEN","middleName":"","lastName":"KESSLOW",)"
              R"("dobDay":"22","dobMonth":"03","dobYear":"1968","nationality":"CHINESE","gender":"Female","phone":""})");
}

// A country's entry in a form's list may read by code, name or nationality word: the maps
// carry all of them, from the ICAO table, whichever of them the profile holds.
TEST(FieldMappings, CountryChoicesByCodeNameOrWord) {
    struct Row {
        const char* nationality;
        const char* tdac;  // choices of the nationality, and of the residence (the nationality)
    };
    const std::vector<Row> rows{
        {"CHINESE", R"(["CHN","China","CHINESE","People's Republic of China"])"},
        {"D", R"(["D","Germany","GERMAN","Federal Republic of Germany"])"},
        {" united kingdom ", nullptr},
        {"ATLANTEAN", "[]"},
    };
    for (const auto& row : rows) {
        PassportProfile p = seedProfile();
        p.nationality = row.nationality;
        const auto tdac = TdacFieldMapping::choices(p);
        const auto tm30 = Tm30FieldMapping::choices(p);
        EXPECT_EQ(keysOf(tdac), (std::vector<std::string>{"nationality", "residenceCountry"}));
        EXPECT_EQ(tdac["residenceCountry"], tdac["nationality"]) << row.nationality;
        EXPECT_EQ(tm30["nationality"], tdac["nationality"]) << row.nationality;
        if (row.tdac) {
            EXPECT_EQ(tdac["nationality"].dump(), row.tdac) << row.nationality;
        } else {
            EXPECT_EQ(tdac["nationality"][0], "GBR") << row.nationality;
        }
    }
}

// TDAC asks where the traveller lives: the profile's own country of residence, else the nationality.
TEST(TdacFieldMapping, ResidenceFromTheProfile) {
    struct Row {
        const char* name;
        std::optional<std::string> residence;
        const char* value;
        const char* firstChoice;
    };
    const std::vector<Row> rows{
        {"lives_abroad", "THA", "THA", "THA"},
        {"none_stored_is_the_nationality", std::nullopt, "CHINESE", "CHN"},
        {"stored_as_a_name", "Japan", "Japan", "JPN"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PassportProfile p = seedProfile();
        p.countryOfResidence = row.residence;
        EXPECT_EQ(TdacFieldMapping::values(p)["residenceCountry"], row.value);
        EXPECT_EQ(TdacFieldMapping::values(p)["nationality"], "CHINESE");
        EXPECT_EQ(TdacFieldMapping::choices(p)["residenceCountry"][0], row.firstChoice);
        EXPECT_EQ(TdacFieldMapping::choices(p)["nationality"][0], "CHN");
    }
}

TEST(FieldMappings, LastPhoneTrimmedForTdacOnly) {
    auto p = withPhones({"0811111111", "  +66 81 234 5678 \t"});
    EXPECT_EQ(TdacFieldMapping::values(p)["phoneNo"], "+66 81 234 5678");
    EXPECT_EQ(Tm30FieldMapping::values(p)["phone"], "");
}

struct DateRow {
    const char* name;
    const char* date;
    const char* year;
    const char* month;
    const char* day;
};

void PrintTo(const DateRow& r, std::ostream* os) { *os << r.name; }

class DateOfBirthTest : public testing::TestWithParam<DateRow> {};

TEST_P(DateOfBirthTest, SplitsIntoParts) {
    PassportProfile p = seedProfile();
    p.dateOfBirth = GetParam().date;
    auto t = TdacFieldMapping::values(p);
    auto m = Tm30FieldMapping::values(p);
    EXPECT_EQ(t["birthYear"], GetParam().year);
    EXPECT_EQ(t["birthMonth"], GetParam().month);
    EXPECT_EQ(t["birthDay"], GetParam().day);
    EXPECT_EQ(m["dobYear"], GetParam().year);
    EXPECT_EQ(m["dobMonth"], GetParam().month);
    EXPECT_EQ(m["dobDay"], GetParam().day);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateOfBirthTest,
                         testing::Values(DateRow{"Iso", "1968-03-22", "1968", "03", "22"},
                                         DateRow{"SingleDigits", "1990-1-5", "1990", "1", "5"},
                                         DateRow{"TakenAsWritten", " 1990-ab-", " 1990", "ab", ""},
                                         DateRow{"TwoParts", "1990-05", "", "", ""},
                                         DateRow{"FourParts", "1990-05-06-07", "", "", ""},
                                         DateRow{"Slashes", "1990/05/06", "", "", ""},
                                         DateRow{"Empty", "", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TdacFieldMapping, TablesInOrder) {
    EXPECT_EQ(keysOf(TdacFieldMapping::selectors()),
              (std::vector<std::string>{"familyName", "firstName", "middleName", "passportNo", "nationality",
                                        "birthYear", "birthMonth", "birthDay", "phoneNo", "residenceCountry",
                                        "phoneCode", "email", "address"}));
    EXPECT_FALSE(TdacFieldMapping::selectors().contains("gender"));
    EXPECT_EQ(TdacFieldMapping::selectors()["familyName"].dump(),
              R"(["input[name*=\"family\" i]","input[id*=\"family\" i]",)"
              R"("input[placeholder*='Enter - if none.' i]","input[placeholder*=\"Family Name\" i]"])");
    EXPECT_EQ(TdacFieldMapping::selectors()["nationality"][1], R"([role="combobox"][aria-label*="national" i])");
    EXPECT_EQ(TdacFieldMapping::selectors()["birthYear"][0], R"(input[placeholder="yyyy"])");
    EXPECT_EQ(keysOf(TdacFieldMapping::labels()),
              (std::vector<std::string>{"familyName", "firstName", "middleName", "passportNo", "nationality",
                                        "birthYear", "birthMonth", "birthDay", "gender", "residenceCountry",
                                        "cityOfResidence", "occupation", "phoneCode", "phoneNo", "email",
                                        "arrivalDate", "countryBoarded", "purpose", "travelMode", "transportMode",
                                        "flightNo", "departureDate", "accommodationType", "province", "district",
                                        "subDistrict", "postCode", "address", "recentCountries"}));
    EXPECT_EQ(TdacFieldMapping::labels()["residenceCountry"][0], "Country/Territory of Residence");
    EXPECT_EQ(TdacFieldMapping::labels()["passportNo"][0], "Passport No.");
}

TEST(Tm30FieldMapping, TablesInOrderWithThaiLabels) {
    const std::vector<std::string> keys{"passportNo", "firstName", "middleName", "lastName", "dobDay",
                                        "dobMonth",   "dobYear",   "nationality", "gender",  "phone"};
    EXPECT_EQ(keysOf(Tm30FieldMapping::selectors()), keys);
    EXPECT_EQ(keysOf(Tm30FieldMapping::labels()), keys);
    EXPECT_EQ(Tm30FieldMapping::selectors()["phone"].dump(),
              R"(["input[name=\"phone\"]","#phone","input[type=\"tel\"]","input[placeholder*=\"Phone\" i]",)"
              R"("input[aria-label*=\"Phone\" i]"])");
    EXPECT_EQ(Tm30FieldMapping::selectors()["dobDay"].dump(), R"(["input[name=\"birthDay\"]","#birthDay"])");
    // Thai texts as they appear on the form (UTF-8 in this file), English first.
    const auto& l = Tm30FieldMapping::labels();
    EXPECT_EQ(l["passportNo"].dump(), R"(["Passport No.","เลขหนังสือเดินทาง"])");
    EXPECT_EQ(l["firstName"].dump(), R"(["First Name","ชื่อ"])");
    EXPECT_EQ(l["middleName"].dump(), R"(["Middle Name","ชื่อกลาง"])");
    EXPECT_EQ(l["lastName"].dump(), R"(["Last Name","นามสกุล"])");
    EXPECT_EQ(l["dobMonth"].dump(), R"(["Birth Date","วัน เดือน ปีเกิด"])");
    EXPECT_EQ(l["nationality"].dump(), R"(["Nationality","สัญชาติ"])");
    EXPECT_EQ(l["gender"].dump(), R"(["Gender","เพศ"])");
    EXPECT_EQ(l["phone"].dump(), R"(["Phone No.","เบอร์โทรศัพท์"])");
    // The birth-date label keeps its two single spaces (U+0020) between three words.
    EXPECT_EQ(l["dobDay"][1].get<std::string>(), "\u0E27\u0E31\u0E19\u0020\u0E40\u0E14\u0E37\u0E2D\u0E19\u0020"
                                                 "\u0E1B\u0E35\u0E40\u0E01\u0E34\u0E14");
}

}  // namespace
