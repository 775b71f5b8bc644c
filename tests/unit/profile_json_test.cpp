/*
 * Tests the conversion of profiles to and from JSON. Good records go out through profileToJson,
 * become text, and come back through profileFromJson; bad input must raise a ProfileJsonError that
 * names the field at fault. Absent optionals are written as null, and unknown keys are refused
 * unless the caller lists them as ignored.
 */
#include <gtest/gtest.h>

#include "features/profiles/profile_json.h"
#include "features/profiles/profile_repository.h"

using namespace pelmora;

namespace {

// Fills optionals that the seed leaves absent, such as the occupation, and sets an expiry other
// than the seed's, so a lost key or a default put in its place would show.
PassportProfile fullProfile() {
    PassportProfile p = seedProfile();
    p.id = "7d0e3c1a-2b4f-4c6d-8e9f-0a1b2c3d4e5f";
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+66 81 000", "0812"});
    p.countryOfResidence = "THA";
    p.cityOfResidence = "CHIANG MAI";
    p.occupation = "TEACHER";
    p.email = "m.kesslow@example.org";
    p.dateOfExpiry = "2031-01-09";
    return p;
}

// Compares what profileToJson writes, so a field it left out would go unnoticed here. The direct
// checks in the round-trip test catch that for the fields they name.
void expectSame(const PassportProfile& a, const PassportProfile& b) {
    EXPECT_EQ(profileToJson(a).dump(), profileToJson(b).dump());
}

}  // namespace

TEST(ProfileJson, RoundTripsEveryField) {
    auto p = fullProfile();
    auto back = profileFromJson(nlohmann::json::parse(profileToJson(p).dump()));
    EXPECT_EQ(back.countryOfResidence, "THA");
    EXPECT_EQ(back.cityOfResidence, "CHIANG MAI");
    EXPECT_EQ(back.occupation, "TEACHER");
    EXPECT_EQ(back.email, "m.kesslow@example.org");
    EXPECT_EQ(back.dateOfExpiry, "2031-01-09");
    EXPECT_EQ(back.phones(), (std::vector<std::string>{"+66 81 000", "0812"}));
    expectSame(p, back);
}

TEST(ProfileJson, AbsentOptionalsStayAbsentAndResidenceFallsBackToNationality) {
    PassportProfile p = seedProfile();
    p.placeOfBirth.reset();
    p.dateOfIssue.reset();
    auto j = profileToJson(p);
    EXPECT_TRUE(j["placeOfBirth"].is_null());
    EXPECT_TRUE(j["countryOfResidence"].is_null());
    auto back = profileFromJson(nlohmann::json::parse(j.dump()));
    EXPECT_FALSE(back.placeOfBirth);
    EXPECT_FALSE(back.countryOfResidence);
    EXPECT_FALSE(back.occupation);
    EXPECT_FALSE(back.email);
    // The fallback is worked out when residence() is called and is not written into the record, so
    // countryOfResidence stays absent until it is set.
    EXPECT_EQ(back.residence(), "CHINESE");
    back.countryOfResidence = "DEU";
    EXPECT_EQ(back.residence(), "DEU");
}

TEST(ProfileJson, MissingExpiryStaysEmptyForTheStoreToDefault) {
    // The nested braces make an object with one key: the library reads a list of two-item lists
    // that start with a string as key and value pairs.
    auto p = profileFromJson(nlohmann::json{{"passportNo", "X1"}});
    EXPECT_EQ(p.passportNo, "X1");
    EXPECT_EQ(p.dateOfExpiry, "");
}

struct BadJsonRow {
    const char* name;
    const char* json;
    const char* field;
};
void PrintTo(const BadJsonRow& r, std::ostream* os) { *os << r.name; }

class ProfileJsonErrors : public testing::TestWithParam<BadJsonRow> {};

TEST_P(ProfileJsonErrors, NameTheField) {
    const auto& row = GetParam();
    try {
        profileFromJson(nlohmann::json::parse(row.json), {"image"});
        // Reached only if nothing was thrown; without it, accepted bad input would pass the test.
        FAIL() << "accepted " << row.json;
    } catch (const ProfileJsonError& e) {
        EXPECT_EQ(e.field(), row.field);
        if (*row.field) EXPECT_NE(std::string(e.what()).find(row.field), std::string::npos) << e.what();
    }
}

// Null is an error for lastName, though optionals take it. A bad entry inside the phone list is
// reported under the list's name, without its position. NotAnObject has no field to name, so its
// field is empty and the message check is skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProfileJsonErrors,
    testing::Values(BadJsonRow{"NotAnObject", R"(["KT1"])", ""},
                    BadJsonRow{"NumberForText", R"({"passportNo": 123})", "passportNo"},
                    BadJsonRow{"NullForRequiredText", R"({"lastName": null})", "lastName"},
                    BadJsonRow{"PhonesNotAList", R"({"phoneNumbers": "0812"})", "phoneNumbers"},
                    BadJsonRow{"PhoneNotText", R"({"phoneNumbers": ["0812", 5]})", "phoneNumbers"},
                    BadJsonRow{"ResidenceNotText", R"({"countryOfResidence": 1})", "countryOfResidence"},
                    BadJsonRow{"UnknownKey", R"({"passportNumber": "KT1"})", "passportNumber"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileJson, IgnoredKeysAreSkipped) {
    auto p = profileFromJson(nlohmann::json::parse(R"({"image": "a.jpg", "passportNo": "KT1"})"), {"image"});
    EXPECT_EQ(p.passportNo, "KT1");
}
