// `pelmora profiles ...` against the shared profile state: what it prints, what it adds,
// and the errors that name the line and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/profiles/profiles_command.h"
#include "support/run_loop.h"

using namespace pelmora;

namespace {

// One line as `pelmora passport` prints it.
constexpr const char* kPassportLine =
    R"({"image":"/scans/a.jpg","id":"","passportNo":"QX4417203","issuingCountry":"DEU","nationality":"GERMAN",)"
    R"("firstName":"ODALIE","lastName":"VRANKENHOF","gender":"Female","dateOfBirth":"1990-02-28",)"
    R"("placeOfBirth":null,"dateOfIssue":null,"dateOfExpiry":"2030-06-01","phoneNumbers":[],"countryOfResidence":null,)"
    R"("mrzProven":true,"sources":{"passportNo":"mrz","placeOfBirth":"missing"}})";

// Status starts at -1, a value that no test here expects, so a run that never set it can't pass
// for a success.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class ProfilesCommandTest : public testing::Test {
protected:
    // Builds a new command over the fixture's one `state` at each call. What one call adds or
    // removes is therefore seen by the next, while `out` and `err` start empty each time.
    Outcome run(std::vector<std::string> args, std::string input = {}) {
        Outcome r;
        ProfilesCommand::Io io;
        io.out = [&](const std::string& s) { r.out += s; };
        io.err = [&](const std::string& s) { r.err += s; };
        // The throw for missing.json happens inside a coroutine, so it reaches the command through
        // the task. Any other source, "-" included, yields `input`. The captured text lives in the
        // lambda object and not in the coroutine frame, so that object must last until the task
        // has ended.
        io.readInput = [input](std::string source) -> Task<std::string> {
            if (source == "missing.json") throw std::runtime_error("No such file or directory");
            co_return input;
        };
        r.status = test::runTask(ProfilesCommand(state).run(std::move(args), io));
        return r;
    }
    // Cuts the output at newlines and parses each piece. "{}\n{}\n" is 6 characters long: the
    // breaks are at 2 and 5, so `from` ends at 6, the size. Text after the last newline makes that
    // check fail, an empty line makes the parse throw, and empty output gives an empty list.
    std::vector<nlohmann::json> lines(const std::string& out) {
        std::vector<nlohmann::json> j;
        std::size_t from = 0;
        for (auto nl = out.find('\n'); nl != std::string::npos; from = nl + 1, nl = out.find('\n', from))
            j.push_back(nlohmann::json::parse(out.substr(from, nl - from)));
        EXPECT_EQ(from, out.size()) << "output ends with a newline";
        return j;
    }
    StateScope state;
};

}  // namespace

TEST_F(ProfilesCommandTest, AddsEveryLineThePassportCommandPrints) {
    std::string second = kPassportLine;
    // 9 is the length of the passport number, so just the number changes and the rest of the line
    // stays valid JSON.
    second.replace(second.find("QX4417203"), 9, "QX4417204");
    auto r = run({"add", "group.json"}, std::string(kPassportLine) + "\n\n" + second + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto list = state.profilesProvider().get();
    // The state starts with one seeded profile, so two added lines make three, and the new ones
    // are at 1 and 2.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(1)->passportNo, "QX4417203");
    EXPECT_EQ(list->at(2)->passportNo, "QX4417204");
    EXPECT_EQ(list->at(1)->dateOfExpiry, "2030-06-01");
    auto added = lines(r.out);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1]["line"], 3);
    EXPECT_EQ(added[1]["id"], list->at(2)->id);
}

TEST_F(ProfilesCommandTest, ListAndExportPrintOneJsonLinePerProfile) {
    // The input has no newline at its end; the last line must be read all the same.
    run({"add", "-"}, kPassportLine);
    auto listed = lines(run({"list"}).out);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], "seed-1");
    EXPECT_EQ(listed[0]["active"], true);
    EXPECT_EQ(listed[1]["displayName"], "QX4417203 \u2022 ODALIE VRANKENHOF");
    // Adding a profile does not make it the active one; the seeded profile keeps the mark.
    EXPECT_EQ(listed[1]["active"], false);

    auto exported = lines(run({"export"}).out);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[1]["lastName"], "VRANKENHOF");
    EXPECT_EQ(exported[1]["dateOfBirth"], "1990-02-28");
    // What export prints, add takes back.
    auto again = run({"add", "-"}, exported[1].dump() + "\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(state.profilesProvider().get()->back()->passportNo, "QX4417203");
}

TEST_F(ProfilesCommandTest, RemoveTakesTheProfileAwayAndAnUnknownIdIsAnError) {
    auto r = run({"remove", "seed-1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(state.profilesProvider().get()->empty());
    // The first call emptied the list, so the same id is now unknown. That is a failure with
    // status 1 and not a silent success.
    auto again = run({"remove", "seed-1"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "no profile has the id seed-1\n");
}

struct BadLineRow {
    const char* name;
    std::string line;
    std::string error;  // stderr, exactly
};
// GoogleTest finds this by argument-dependent lookup and shows a row by its name; without it a
// failing row would be printed as raw bytes.
void PrintTo(const BadLineRow& r, std::ostream* os) { *os << r.name; }

// The passport line with fields set to JSON values.
std::string withFields(std::initializer_list<std::pair<const char*, const char*>> fields) {
    // Each value is parsed as JSON, so "42" becomes a number and "\"X\"" a text. A name the line
    // already has is overwritten in place, a new one is appended, and the ordered type keeps the
    // other keys in their printed order.
    auto j = nlohmann::ordered_json::parse(kPassportLine);
    for (const auto& [field, json] : fields) j[field] = nlohmann::ordered_json::parse(json);
    return j.dump();
}

// The base fixture derives from plain `testing::Test`, so the parameter comes in through the
// separate interface.
class ProfilesCommandBadLine : public ProfilesCommandTest, public testing::WithParamInterface<BadLineRow> {};

TEST_P(ProfilesCommandBadLine, NamesTheLineAndFieldAndAddsTheOthers) {
    const auto& row = GetParam();
    auto r = run({"add", "group.json"}, std::string(kPassportLine) + "\n" + row.line + "\n" + kPassportLine);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, row.error + "\n");
    EXPECT_EQ(state.profilesProvider().get()->size(), 3u) << "lines 1 and 3 are added, line 2 is not";
}

// A line that is no JSON object gets an error without a field; the other rows name one. Blanks
// count as empty, so "  " is no passport number. With both names blank the error names lastName.
// 1990-02-30 has the right form but February lacks that day.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProfilesCommandBadLine,
    testing::Values(
        BadLineRow{"NotJson", "{\"passportNo\": ", "line 2: not a JSON object"},
        BadLineRow{"NotAnObject", "[1, 2]", "line 2: profile must be a JSON object"},
        BadLineRow{"WrongType", withFields({{"lastName", "42"}}), "line 2: field lastName: profile field lastName must be text"},
        BadLineRow{"UnknownField", withFields({{"passportNumber", "\"X\""}}),
                   "line 2: field passportNumber: unknown profile field passportNumber"},
        BadLineRow{"NoPassportNumber", withFields({{"passportNo", "\"  \""}}),
                   "line 2: field passportNo: a passport number is needed"},
        BadLineRow{"NoName", withFields({{"lastName", "\"\""}, {"firstName", "\" \""}}),
                   "line 2: field lastName: a surname or a given name is needed"},
        BadLineRow{"DayTheMonthLacks", withFields({{"dateOfBirth", "\"1990-02-30\""}}),
                   "line 2: field dateOfBirth: \"1990-02-30\" is not a date of the form YYYY-MM-DD"},
        BadLineRow{"PrintedDate", withFields({{"dateOfExpiry", "\"01 JUN 2030\""}}),
                   "line 2: field dateOfExpiry: \"01 JUN 2030\" is not a date of the form YYYY-MM-DD"},
        BadLineRow{"UnreadPassport", R"({"image":"/scans/b.jpg","error":"OCR failed: ERR:LOAD"})",
                   "line 2: field error: this passport was not read: OCR failed: ERR:LOAD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesCommandTest, SaysWhenTheProfilesAreNotSaved) {
    StateScope unsaved;
    // The repository holds no profiles and carries a notice. The override is in place before the
    // command first uses this scope, which is separate from the fixture's `state`.
    unsaved.overrideRepository(std::make_shared<InMemoryProfileRepository>(
        std::vector<ProfilePtr>{}, std::string("Profiles are not saved: no secure store is available")));
    std::string err;
    ProfilesCommand::Io io{[](const std::string&) {}, [&](const std::string& s) { err += s; },
                           [](std::string) -> Task<std::string> { co_return kPassportLine; }};
    // The notice goes to stderr but is no failure: the add still ends with 0.
    EXPECT_EQ(test::runTask(ProfilesCommand(unsaved).run({"add", "-"}, io)), 0);
    EXPECT_EQ(err, "Profiles are not saved: no secure store is available\n");
}

TEST_F(ProfilesCommandTest, UsageAndUnreadableInputAreErrors) {
    auto usage = run({"rename", "x"});
    // Status 2 is for a command line that can't be understood, 1 for a command that was understood
    // and failed.
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, ProfilesCommand::kUsage);
    auto missing = run({"add", "missing.json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "cannot read missing.json: No such file or directory\n");
    // Just the seed is left: neither failed call changed the list.
    EXPECT_EQ(state.profilesProvider().get()->size(), 1u);
}
