// Trips: their JSON form, the checks before saving, the store, and their place in the vault.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/profiles/profile_providers.h"
#include "features/profiles/vault_profile_repository.h"
#include "features/trips/trip_check.h"
#include "features/trips/trip_json.h"
#include "support/data_files.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/sample_trip.h"
#include "support/test_env.h"

using namespace pelmora;
using Kind = FieldMessage::Kind;
using TF = TripField;
using test::bangkokTrip;

namespace {

// A fixed day keeps the rows independent of the clock. The sample trip arrives on 2026-12-17, two
// days later, and so inside the three-day window.
constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{15}};

// The ids that count as existing profiles. They are the sample trip's own travellers, so an
// unedited trip gives no message.
const std::vector<std::string> kProfiles{"seed-1", "gb-1", "jp-1"};

}  // namespace

TEST(TripJson, RoundTripsEveryField) {
    const Trip t = bangkokTrip();
    const auto text = tripToJson(t).dump();
    const Trip back = tripFromJson(nlohmann::json::parse(text));
    // Comparing the two dumps covers each field that is written. A field dropped while writing
    // would be missing from both, so the values below are compared with literals as well.
    EXPECT_EQ(tripToJson(back).dump(), text);
    EXPECT_EQ(back.subDistrict, "Lumphini");
    EXPECT_EQ(back.recentCountries, (std::vector<std::string>{"SGP", "MYS"}));
    EXPECT_EQ(back.travellers, (std::vector<std::string>{"seed-1", "gb-1", "jp-1"}));
}

TEST(TripJson, AbsentFieldsStayEmpty) {
    // The nested braces make an object with one key, {"name": "Short"}, not a list.
    const Trip t = tripFromJson(nlohmann::json{{"name", "Short"}});
    EXPECT_EQ(t.name, "Short");
    EXPECT_TRUE(t.arrivalDate.empty());
    EXPECT_TRUE(t.travellers.empty());
}

struct BadTripJsonRow {
    const char* name;
    const char* json;
    // What TripJsonError::field() must return; empty when the document as a whole is at fault.
    const char* field;
};
void PrintTo(const BadTripJsonRow& r, std::ostream* os) { *os << r.name; }
class TripJsonErrors : public testing::TestWithParam<BadTripJsonRow> {};

TEST_P(TripJsonErrors, NameTheField) {
    const auto& row = GetParam();
    try {
        tripFromJson(nlohmann::json::parse(row.json));
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test too.
        FAIL() << "accepted " << row.json;
    } catch (const TripJsonError& e) {
        EXPECT_EQ(e.field(), row.field);
    }
}

// A bad element is reported under its list: the 2 in ["seed-1", 2] gives "travellers", without an
// index. A key that is not known is refused by name instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, TripJsonErrors,
    testing::Values(BadTripJsonRow{"NotAnObject", R"(["trip"])", ""},
                    BadTripJsonRow{"NumberForText", R"({"flightNo": 404})", "flightNo"},
                    BadTripJsonRow{"TravellersNotAList", R"({"travellers": "seed-1"})", "travellers"},
                    BadTripJsonRow{"TravellerNotText", R"({"travellers": ["seed-1", 2]})", "travellers"},
                    BadTripJsonRow{"UnknownKey", R"({"arrival": "2026-12-17"})", "arrival"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Checks before saving ----

struct TripCheckRow {
    const char* name;
    // Works on a fresh sample trip in each row, so the expected messages are only those the edit
    // itself causes.
    std::function<void(Trip&)> edit;
    std::vector<TripMessage> expected;
};
void PrintTo(const TripCheckRow& r, std::ostream* os) { *os << r.name; }
void PrintTo(const TripMessage& m, std::ostream* os) {
    *os << tripFieldName(m.field) << (m.kind == Kind::Error ? " error: " : " warning: ") << m.text;
}
class TripChecks : public testing::TestWithParam<TripCheckRow> {};

TEST_P(TripChecks, GiveTheMessagesInFieldOrder) {
    const auto& row = GetParam();
    Trip t = bangkokTrip();
    row.edit(t);
    const auto messages = checkTrip(t, kToday, kProfiles);
    // The vectors must agree in number, order, field, kind and text.
    EXPECT_EQ(messages, row.expected);
    bool refused = false;
    // Worked out from the expected messages, so hasErrors is held against the row and not against
    // itself. A warning alone does not refuse a trip: arrival_in_four_days expects one message and
    // still no error.
    for (const auto& m : row.expected) refused = refused || m.kind == Kind::Error;
    EXPECT_EQ(hasErrors(messages), refused);
}

const char* kTooEarly = "The arrival card can be submitted only within 3 days before arrival";
const char* kRealDate = "Enter a real date as YYYY-MM-DD";

// With today at 2026-12-15, an arrival on the 18th is three days ahead and gives nothing, while
// the 19th is four days ahead and gives the warning. An arrival that is no real day gives one
// message only, with no second one about the departure. Blanks around a value and lower case are
// accepted, so " sgp " passes, but an arrival of a single blank counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Rows, TripChecks,
    testing::Values(
        TripCheckRow{"complete_trip_is_clean", [](Trip&) {}, {}},
        // Arrival: today up to 3 days ahead is the card's window; later is allowed with a warning.
        TripCheckRow{"arrival_today", [](Trip& t) { t.arrivalDate = "2026-12-15"; }, {}},
        TripCheckRow{"arrival_in_three_days", [](Trip& t) { t.arrivalDate = "2026-12-18"; }, {}},
        TripCheckRow{"arrival_in_four_days", [](Trip& t) { t.arrivalDate = "2026-12-19"; },
                     {{TF::arrivalDate, Kind::Warning, kTooEarly}}},
        TripCheckRow{"arrival_yesterday", [](Trip& t) { t.arrivalDate = "2026-12-14"; },
                     {{TF::arrivalDate, Kind::Error, "The date of arrival must not be in the past"}}},
        TripCheckRow{"arrival_not_a_day", [](Trip& t) { t.arrivalDate = "2026-02-30"; },
                     {{TF::arrivalDate, Kind::Error, kRealDate}}},
        TripCheckRow{"arrival_missing", [](Trip& t) { t.arrivalDate = " "; },
                     {{TF::arrivalDate, Kind::Error, "Enter the date of arrival"}}},
        // Departure: optional, never before the arrival.
        TripCheckRow{"departure_unknown", [](Trip& t) { t.departureDate = ""; }, {}},
        TripCheckRow{"departure_same_day", [](Trip& t) { t.departureDate = "2026-12-17"; }, {}},
        TripCheckRow{"departure_before_arrival", [](Trip& t) { t.departureDate = "2026-12-16"; },
                     {{TF::departureDate, Kind::Error, "The date of departure must not come before the arrival"}}},
        TripCheckRow{"departure_day_first", [](Trip& t) { t.departureDate = "28/12/2026"; },
                     {{TF::departureDate, Kind::Error, kRealDate}}},
        // Choices.
        TripCheckRow{"boarded_lower_case_code", [](Trip& t) { t.countryBoarded = " sgp "; }, {}},
        TripCheckRow{"boarded_unknown_country", [](Trip& t) { t.countryBoarded = "ATLANTIS"; },
                     {{TF::countryBoarded, Kind::Error, "Choose a country from the list"}}},
        TripCheckRow{"travel_mode_lower_case", [](Trip& t) { t.travelMode = "sea"; }, {}},
        TripCheckRow{"travel_mode_unknown", [](Trip& t) { t.travelMode = "RAIL"; },
                     {{TF::travelMode, Kind::Error, "Choose air, land or sea"}}},
        TripCheckRow{"no_purpose", [](Trip& t) { t.purpose = ""; },
                     {{TF::purpose, Kind::Error, "Choose the purpose of the trip"}}},
        TripCheckRow{"post_code_four_digits", [](Trip& t) { t.postCode = "1033"; },
                     {{TF::postCode, Kind::Error, "A Thai post code is 5 digits"}}},
        TripCheckRow{"post_code_left_empty", [](Trip& t) { t.postCode = ""; }, {}},
        TripCheckRow{"recent_country_unknown", [](Trip& t) { t.recentCountries = {"SGP", "NARNIA"}; },
                     {{TF::recentCountries, Kind::Error, "Choose each country from the list"}}},
        // Travellers: one to ten, each once, each still a profile.
        TripCheckRow{"eleven_travellers",
                     [](Trip& t) {
                         // None of the ids x-0 to x-10 is in kProfiles, so the group is both too
                         // large and made of removed profiles. The second message comes once, not
                         // eleven times.
                         t.travellers.clear();
                         for (int i = 0; i < 11; ++i) t.travellers.push_back("x-" + std::to_string(i));
                     },
                     {{TF::travellers, Kind::Error, "A group has at most 10 travellers"},
                      {TF::travellers, Kind::Error, "A traveller's profile was removed: take it out of the trip"}}},
        TripCheckRow{"no_traveller", [](Trip& t) { t.travellers.clear(); },
                     {{TF::travellers, Kind::Error, "Add at least one traveller"}}},
        TripCheckRow{"traveller_twice", [](Trip& t) { t.travellers = {"seed-1", "gb-1", "seed-1"}; },
                     {{TF::travellers, Kind::Error, "Each traveller goes in a trip once"}}},
        TripCheckRow{"traveller_removed", [](Trip& t) { t.travellers = {"seed-1", "gone"}; },
                     {{TF::travellers, Kind::Error, "A traveller's profile was removed: take it out of the trip"}}},
        // Several come in the order of the fields.
        TripCheckRow{"several",
                     [](Trip& t) {
                         // The edits are made in another order than the messages are expected in,
                         // which shows that the order comes from the fields. The new arrival is 46
                         // days ahead and so only warns. The departure is emptied because one
                         // before the new arrival would add an error of its own.
                         t.travellers.clear();
                         t.name = "";
                         t.arrivalDate = "2027-01-30";
                         t.departureDate = "";
                     },
                     {{TF::name, Kind::Error, "Enter a name for the trip"},
                      {TF::arrivalDate, Kind::Warning, kTooEarly},
                      {TF::travellers, Kind::Error, "Add at least one traveller"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TripChecks, ExactlyTenTravellersAreAGroup) {
    Trip t = bangkokTrip();
    std::vector<std::string> known;
    t.travellers.clear();
    for (int i = 0; i < 10; ++i) {
        // Each id goes into both lists, so no traveller counts as removed.
        known.push_back("p-" + std::to_string(i));
        t.travellers.push_back(known.back());
    }
    EXPECT_TRUE(checkTrip(t, kToday, known).empty());
    // The eleventh is a known profile as well, which leaves the size of the group as the only
    // thing to report, unlike in the eleven_travellers row.
    known.push_back("p-10");
    t.travellers.push_back("p-10");
    EXPECT_EQ(checkTrip(t, kToday, known),
              (std::vector<TripMessage>{{TF::travellers, Kind::Error, "A group has at most 10 travellers"}}));
}

TEST(TripChecks, NormalisedTripTrimsAndUpperCasesCodes) {
    Trip t = bangkokTrip();
    t.name = "  Bangkok  ";
    t.countryBoarded = " sgp";
    t.travelMode = "air ";
    // The outer blanks go and the inner one stays: " tg 404 " becomes "TG 404".
    t.flightNo = " tg 404 ";
    // Blank entries are dropped and duplicates are found after trimming and upper-casing, so "
    // sgp" and "SGP" become one. The first appearance sets the order.
    t.recentCountries = {" sgp", "", "SGP", "mys"};
    const Trip n = normalisedTrip(t);
    // The name is trimmed but keeps its case, unlike the codes.
    EXPECT_EQ(n.name, "Bangkok");
    EXPECT_EQ(n.countryBoarded, "SGP");
    EXPECT_EQ(n.travelMode, "AIR");
    EXPECT_EQ(n.flightNo, "TG 404");
    EXPECT_EQ(n.recentCountries, (std::vector<std::string>{"SGP", "MYS"}));
}

// ---- The store ----

TEST(TripRepository, AddsReplacesRemovesAndForgetsRemovedTravellers) {
    int changes = 0;
    // The store starts empty and calls the function when its contents change; the count shows
    // below which calls did so.
    InMemoryTripRepository repo({}, [&] { ++changes; });
    Trip t = bangkokTrip();
    // An empty id marks a new trip, and save gives it one. The sample's own id would be taken for
    // a trip the store should already hold.
    t.id.clear();
    auto added = repo.save(t);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id.size(), 36u);
    // Taken before the edit, to show that a later save does not alter a list already handed out.
    auto before = repo.list();

    Trip edited = *added;
    edited.flightNo = "TG 406";
    // A known id replaces the stored trip, so the list still has one entry further down.
    EXPECT_EQ(repo.save(edited)->flightNo, "TG 406");
    EXPECT_EQ(before->front()->flightNo, "TG404") << "a snapshot keeps what it had";

    Trip unknown = edited;
    unknown.id = "no-such-trip";
    // An id that is set but not in the store is refused and not added, so a trip removed meanwhile
    // does not come back through a late save.
    EXPECT_FALSE(repo.save(unknown));
    EXPECT_EQ(repo.list()->size(), 1u);

    repo.forgetTraveller("gb-1");
    EXPECT_EQ(repo.list()->front()->travellers, (std::vector<std::string>{"seed-1", "jp-1"}));
    // Counted after the real change above, so the next two calls must leave the number as it is.
    const int counted = changes;
    repo.forgetTraveller("nobody");
    repo.remove("no-such-trip");
    EXPECT_EQ(changes, counted) << "nothing changed, nothing written";
    repo.remove(added->id);
    EXPECT_TRUE(repo.list()->empty());
    // Exactly one more call, for the removal that found its trip.
    EXPECT_EQ(changes, counted + 1);
}

TEST(TripState, RemovingAProfileTakesItOutOfTripsAndRemovingATripClearsTheActiveOne) {
    StateScope state;
    state.overrideRepository(std::make_shared<InMemoryProfileRepository>());
    Trip t = bangkokTrip();
    t.id.clear();
    // One traveller only, so that removing the profile leaves an empty list. The in-memory
    // repository already holds seed-1, as the ASSERT below confirms.
    t.travellers = {"seed-1"};
    auto stored = state.tripsProvider().save(t);
    state.activeTripIdProvider().set(stored->id);
    // The active trip is kept as an id and looked up in the current list.
    EXPECT_EQ(resolveTrip(state.tripsProvider().get(), state.activeTripIdProvider().get()), stored);
    ASSERT_EQ(tripTravellers(*stored, state.profilesProvider().get()).size(), 1u);

    // The removal is a task, and runTask drives it to its end before the trips are read. The trip
    // itself stays, now without travellers.
    test::runTask(state.profilesProvider().removeWithData("seed-1"));
    EXPECT_TRUE(state.tripsProvider().get()->front()->travellers.empty());

    state.tripsProvider().remove(stored->id);
    // No separate call clears the active id: removing the trip does it.
    EXPECT_FALSE(state.activeTripIdProvider().get());
}

// ---- In the vault ----

class TripVault : public testing::Test {
protected:
    void SetUp() override { path = test::useFreshDataDir() + "/profiles.vault"; }
    // Each call opens the same path with the same secret store, which is how a test plays a second
    // run of the program.
    std::shared_ptr<ProfileRepository> open() { return test::runTask(openProfileVault(keys, path)); }
    // Shared by all opens of one test, so a later open finds the secrets an earlier one stored.
    std::shared_ptr<test::FakeSecretStore> keys = std::make_shared<test::FakeSecretStore>();
    std::string path;
};

TEST_F(TripVault, TripsSurviveARestartBesideTheProfiles) {
    std::string id;
    {
        // The block ends the first state before the second is built, so what is read afterwards
        // has to come from the file.
        StateScope state;
        state.overrideRepository(open());
        Trip t = bangkokTrip();
        t.id.clear();
        t.travellers = {"seed-1"};
        id = state.tripsProvider().save(t)->id;
    }
    StateScope state;
    state.overrideRepository(open());
    auto trips = state.tripsProvider().get();
    ASSERT_EQ(trips->size(), 1u);
    EXPECT_EQ(trips->front()->id, id);
    EXPECT_EQ(trips->front()->province, "Bangkok");
    EXPECT_EQ(trips->front()->travellers, std::vector<std::string>{"seed-1"});
    EXPECT_EQ(state.profilesProvider().get()->size(), 1u);
    // A profile removed in a later run leaves the stored trip too.
    test::runTask(state.profilesProvider().removeWithData("seed-1"));
    // Opens the file again while the state above is still alive, so the removal must have been
    // written at once and not when the state ends.
    EXPECT_TRUE(open()->trips()->list()->front()->travellers.empty());
}

TEST_F(TripVault, NothingOfATripIsInClear) {
    auto repo = open();
    Trip t = bangkokTrip();
    t.id.clear();
    repo->trips()->save(t);
    // The raw bytes are read while the repository is still open, so they are what save itself
    // wrote.
    const std::string bytes = test::readFile(path);
    for (const char* secret : {"Witthayu", "TG404", "Lumphini", "10330"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

TEST(VaultContentsText, AVaultWrittenBeforeTripsLoadsWithNone) {
    // Has neither a "trips" list nor an "occupation" in its profile. Both must read as absent, not
    // as damage.
    const std::string older =
        R"({"format":1,"activeId":"seed-1","profiles":[{"id":"seed-1","passportNo":"KT5092714",)"
        R"("issuingCountry":"CHN","nationality":"CHINESE","firstName":"MARIVEN","lastName":"KESSLOW",)"
        R"("gender":"Female","dateOfBirth":"1968-03-22","placeOfBirth":null,"dateOfIssue":null,)"
        R"("dateOfExpiry":"2035-04-07","phoneNumbers":[],"countryOfResidence":null}]})";
    const auto c = VaultContents::fromText(older);
    ASSERT_EQ(c.profiles.size(), 1u);
    EXPECT_FALSE(c.profiles.front()->occupation);
    EXPECT_TRUE(c.trips.empty());
    // A damaged trip makes the contents unreadable as a whole, as a damaged profile does.
    EXPECT_THROW(VaultContents::fromText(R"({"format":1,"activeId":null,"profiles":[],"trips":[{"flightNo":1}]})"),
                 VaultUnreadable);
}
