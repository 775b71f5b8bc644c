// The TDAC fill script through the real engine in a real web view, on fixture pages that
// imitate the arrival card. Fixtures run their timers faster ("#clock=N"); the script is as shipped.
#include <gtest/gtest.h>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

// Serves both as the address a page is loaded under and as the address given to the engine, so
// fixture HTML runs as if it came from the real site. The two have to agree, which is why the
// tests build both from this constant.
const std::string kTdacAddress = std::string("https://") + hosts::kTdac + "/arrival-card/";
// The page divides its timer delays by this number, as the inline page further down shows: with
// 25, a wait of 100 ms takes 4 ms. It has to be in the address the page is loaded with, because
// the page reads it from location.hash.
const std::string kFastClock = "#clock=25";

// Sets no country of residence, and the tests rely on that gap: the residence list is then
// expected to get the nationality's country. Both given names stay together in firstName, and the
// forms are expected to show them as one value, OLIVER JAMES.
PassportProfile britishTraveller() {
    PassportProfile p;
    p.id = "gb-1";
    p.passportNo = "533401872";
    p.issuingCountry = "GBR";
    p.nationality = "BRITISH";
    p.firstName = "OLIVER JAMES";
    p.lastName = "HARGREAVE";
    p.gender = "Male";
    p.dateOfBirth = "1985-11-04";
    // The forms are expected to receive the second number, without the blanks around it: "
    // 0812345678 " becomes 0812345678. Changing the order or the blanks here changes what the
    // phone expectations prove.
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"+44 20 7946 0000", " 0812345678 "});
    return p;
}

// A profile with nothing but what a row sets: every other key is skipped.
PassportProfile emptyProfile() {
    PassportProfile p;
    // Cleared explicitly, so that the profile holds no expiry date whatever a new PassportProfile
    // starts with.
    p.dateOfExpiry.clear();
    return p;
}

// Runs the script to its end and returns its result, so callers can read the page straight
// afterwards. The page must already be loaded, under the same address; the address must parse,
// since the result is dereferenced unchecked. Debug is on by default because the variant test
// reads the debug rows.
FillRunResult fill(test::WebFixture& web, const PassportProfile& profile, bool debug = true,
                   const std::string& address = kTdacAddress + kFastClock) {
    // A new engine for each call, so no engine state passes from one fill to the next.
    AutofillEngine engine;
    return test::runTask(engine.fill(web.controller, debug, profile, *Url::parse(address)));
}

// Flattens each result to "key,ok,note", for example "gender,true,radio_checked", with "-" where
// there is no note. The order of the run is kept, so comparing two lists also checks the order in
// which fields were reported.
std::vector<std::string> dataRows(const FillRunResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.dataResults())
        out.push_back(row.key + "," + (row.ok ? "true" : "false") + "," + row.note.value_or("-"));
    return out;
}

// Values of the page's elements, by CSS selector: a radio's checked state, a custom
// dropdown's shown text.
json valuesOf(test::WebFixture& web, const json& selectors) {
    // The selectors are dumped as JSON, which is also a valid JavaScript object literal. A
    // selector that matches nothing gives null, so a missing element cannot pass for an empty
    // field. A native select answers with its value, such as "CHN", while an element without a
    // value property answers with its trimmed text.
    auto v = web.eval("(() => { const sel = " + selectors.dump() +
                      "; const out = {}; for (const k in sel) { const el = document.querySelector(sel[k]);"
                      " out[k] = !el ? null : el.type === 'radio' ? el.checked"
                      " : 'value' in el ? el.value : el.textContent.trim(); } return out; })()");
    // If the script gives no value, the empty object makes each expected field fail its own
    // comparison instead of ending the test with an exception.
    return v.value_or(json::object());
}

// ---- The fixture variants, each with the seed profile and a British profile ----

struct Expectation {
    // Compared whole and in order, unlike fields and model, where only the members listed are
    // checked. A British row can therefore leave out fields that its seed row already covers.
    std::vector<std::string> rows;
    json fields;  // selector key -> value (radios: checked)
    json model;   // members of window.tdacModel
};

// One fixture page filled with one profile. The keys in expected.fields must also be keys in
// selectors; a key missing there reads back as "absent" and fails.
struct VariantRow {
    const char* name;
    const char* page;
    json selectors;  // key -> CSS selector of the element to read back
    bool british;
    Expectation expected;
};

// Nine rows, in the order the script reports them. The seed profile has no phone number, and a key
// without a value gives no row at all, so phoneNo is missing here rather than reported as false.
const std::vector<std::string> kSeedRows{
    "familyName,true,filled", "firstName,true,filled", "passportNo,true,filled",
    "birthYear,true,filled",  "birthMonth,true,filled", "birthDay,true,filled",
    "gender,true,radio_checked", "residenceCountry,true,filled", "nationality,true,filled"};
// Ten rows: phoneNo comes between residenceCountry and nationality. Later tests index into this
// order, with residenceCountry at 7 and nationality at 9, so a change of order here has to be
// carried over to them.
const std::vector<std::string> kBritishRows{
    "familyName,true,filled",  "firstName,true,filled",     "passportNo,true,filled",
    "birthYear,true,filled",   "birthMonth,true,filled",    "birthDay,true,filled",
    "gender,true,radio_checked", "residenceCountry,true,filled", "phoneNo,true,filled",
    "nationality,true,filled"};

// For pages where gender is a list: only its note differs, option_picked instead of radio_checked.
// The page has a single date box, yet year, month and day are still reported as three rows.
const std::vector<std::string> kSeedRowsGenderList{
    "familyName,true,filled", "firstName,true,filled", "passportNo,true,filled",
    "birthYear,true,filled",  "birthMonth,true,filled", "birthDay,true,filled",
    "gender,true,option_picked", "residenceCountry,true,filled", "nationality,true,filled"};
const std::vector<std::string> kBritishRowsGenderList{
    "familyName,true,filled",  "firstName,true,filled",     "passportNo,true,filled",
    "birthYear,true,filled",   "birthMonth,true,filled",    "birthDay,true,filled",
    "gender,true,option_picked", "residenceCountry,true,filled", "phoneNo,true,filled",
    "nationality,true,filled"};

// The keys are names shared by the variants, so that expectations read alike whatever ids a page
// uses. City and code are here as bystanders: city must stay empty and code must still show +66
// after the run, which shows the phone number did not land in the wrong box.
const json kMainSelectors = {
    {"family", "#mat-input-0"}, {"first", "#mat-input-1"}, {"middle", "#mat-input-2"}, {"passport", "#mat-input-3"},
    {"nationality", "#mat-input-4"}, {"day", "#mat-input-5"}, {"month", "#mat-input-6"}, {"year", "#mat-input-7"},
    {"residence", "#mat-input-8"}, {"city", "#mat-input-9"}, {"code", "#mat-input-10"}, {"phone", "#mat-input-11"},
    {"female", "#mat-radio-2-input"}, {"male", "#mat-radio-3-input"}, {"undefined", "#mat-radio-4-input"}};
// The radios are found by their value attribute and the date boxes by name. There is no city or
// code entry, so expectations for this page must not list those keys.
const json kSideSelectors = {
    {"family", "#familyName"}, {"first", "#firstName"}, {"middle", "#middleName"}, {"passport", "#passportNo"},
    {"nationality", "#nationality"}, {"day", "[name=dobDay]"}, {"month", "[name=dobMonth]"},
    {"year", "[name=dobYear]"}, {"residence", "#countryOfResidence"}, {"phone", "#phoneNo"},
    {"male", "input[value=M]"}, {"female", "input[value=F]"}, {"undefined", "input[value=U]"}};
// The attributes differ from field to field on purpose of coverage: aria-label, id, name and
// placeholder each identify some of them. Passport type has no result row, but the seed variant
// still checks that it reads "P".
const json kSelectSelectors = {
    {"family", "[aria-label=Surname]"}, {"first", "#givenName"}, {"middle", "#otherNames"},
    {"passport", "[name=passport_number]"}, {"passportType", "[name=passportType]"}, {"nationality", "#nat"},
    {"year", "[placeholder=yyyy]"}, {"month", "#dobMonth"}, {"day", "[placeholder=dd]"},
    {"residence", "#residence"}, {"phone", "#phone"}, {"female", "#sexF"}, {"male", "#sexM"}, {"undefined", "#sexU"}};

// Air and land belong to another question's radios and occupation to a field the profile does not
// fill. They are read back to show that the run left them alone.
const json kGridSelectors = {
    {"family", "#mat-input-20"}, {"first", "#mat-input-21"}, {"middle", "#mat-input-22"}, {"birth", "#mat-input-23"},
    {"passport", "#mat-input-24"}, {"nationality", "#mat-input-25"}, {"gender", "#mat-select-0"},
    {"air", "input[value=AIR]"}, {"land", "input[value=LAND]"}, {"residence", "#mat-input-26"},
    {"occupation", "#mat-input-27"}, {"phone", "#mat-input-28"}};
const json kLinkedSelectors = {
    {"family", "#family_name"}, {"first", "#first_name"}, {"middle", "#middle_name"}, {"passport", "#passport_no"},
    {"nationality", "#nationality"}, {"year", "#dob_year"}, {"month", "#dob_month"}, {"day", "#dob_day"},
    {"male", "#sex_m"}, {"female", "#sex_f"}, {"other", "#sex_x"}, {"residence", "#residence"}, {"phone", "#phone_no"}};

// Each page comes twice, once per profile, and the expected values show the form each page wants.
// The birth date 1985-11-04 becomes day "04" in separate boxes, "4" in the linked day list and
// "04/11/1985" in the single date box. Gender likewise ends in the model as "MALE" on one page and
// "M" on the others.
std::vector<VariantRow> variantRows() {
    // In a model expectation, "absent" is no page value: it is the default the test uses for a
    // missing member. {"travelMode", "absent"} thus demands that the page's model has no
    // travelMode, meaning nobody answered that question.
    return {
        // Floating labels in a grid, fields named only by formcontrolname, one date box,
        // gender as a list beside another question's radios.
        {"GridSeed", "tdac_grid_floating.html", kGridSelectors, false,
         {kSeedRowsGenderList,
          {{"family", "KESSLOW"}, {"first", "MARIVEN"}, {"middle", ""}, {"birth", "22/03/1968"},
           {"passport", "KT5092714"}, {"nationality", "CHN : CHINESE"}, {"gender", "Female"}, {"air", false},
           {"land", false}, {"residence", "CHN : CHINESE"}, {"occupation", ""}, {"phone", ""}},
          {{"familyName", "KESSLOW"}, {"firstName", "MARIVEN"}, {"passportNumber", "KT5092714"},
           {"dateOfBirth", "22/03/1968"}, {"nationality", "CHN"}, {"countryOfResidence", "CHN"}, {"gender", "F"},
           {"travelMode", "absent"}}}},
        {"GridBritish", "tdac_grid_floating.html", kGridSelectors, true,
         {kBritishRowsGenderList,
          {{"family", "HARGREAVE"}, {"first", "OLIVER JAMES"}, {"birth", "04/11/1985"}, {"passport", "533401872"},
           {"nationality", "GBR : BRITISH"}, {"gender", "Male"}, {"air", false}, {"land", false},
           {"residence", "GBR : BRITISH"}, {"occupation", ""}, {"phone", "0812345678"}},
          {{"dateOfBirth", "04/11/1985"}, {"nationality", "GBR"}, {"countryOfResidence", "GBR"}, {"gender", "M"},
           {"phoneNo", "0812345678"}, {"occupation", "absent"}, {"travelMode", "absent"}}}},
        // Linked date lists (year, then month, then day) and radios beside sibling labels.
        {"LinkedDatesSeed", "tdac_linked_dates.html", kLinkedSelectors, false,
         {kSeedRows,
          {{"family", "KESSLOW"}, {"first", "MARIVEN"}, {"middle", ""}, {"passport", "KT5092714"},
           {"nationality", "CHN : CHINESE"}, {"year", "1968"}, {"month", "03"}, {"day", "22"}, {"male", false},
           {"female", true}, {"other", false}, {"residence", "CHN"}, {"phone", ""}},
          {{"family_name", "KESSLOW"}, {"nationality", "CHN"}, {"dob_year", "1968"}, {"dob_month", "03"},
           {"dob_day", "22"}, {"sex", "F"}, {"residence", "CHN"}}}},
        {"LinkedDatesBritish", "tdac_linked_dates.html", kLinkedSelectors, true,
         {kBritishRows,
          {{"family", "HARGREAVE"}, {"passport", "533401872"}, {"nationality", "GBR : BRITISH"}, {"year", "1985"},
           {"month", "11"}, {"day", "4"}, {"male", true}, {"female", false}, {"residence", "GBR"},
           {"phone", "0812345678"}},
          {{"nationality", "GBR"}, {"dob_year", "1985"}, {"dob_month", "11"}, {"dob_day", "4"}, {"sex", "M"},
           {"residence", "GBR"}, {"phone_no", "0812345678"}}}},
        {"MainSeed", "tdac_arrival_card.html", kMainSelectors, false,
         {kSeedRows,
          {{"family", "KESSLOW"}, {"first", "MARIVEN"}, {"middle", ""}, {"passport", "KT5092714"},
           {"nationality", "CHN : CHINESE"}, {"day", "22"}, {"month", "03"}, {"year", "1968"},
           {"residence", "CHN : CHINESE"}, {"city", ""}, {"code", "+66"}, {"phone", ""},
           {"female", true}, {"male", false}, {"undefined", false}},
          {{"familyName", "KESSLOW"}, {"firstName", "MARIVEN"}, {"passportNo", "KT5092714"}, {"nationality", "CHN"},
           {"countryOfResidence", "CHN"}, {"birthYear", "1968"}, {"birthMonth", "03"}, {"birthDay", "22"},
           {"gender", "FEMALE"}}}},
        {"MainBritish", "tdac_arrival_card.html", kMainSelectors, true,
         {kBritishRows,
          {{"family", "HARGREAVE"}, {"first", "OLIVER JAMES"}, {"passport", "533401872"},
           {"nationality", "GBR : BRITISH"}, {"day", "04"}, {"month", "11"}, {"year", "1985"},
           {"residence", "GBR : BRITISH"}, {"code", "+66"}, {"phone", "0812345678"},
           {"female", false}, {"male", true}, {"undefined", false}},
          {{"familyName", "HARGREAVE"}, {"nationality", "GBR"}, {"countryOfResidence", "GBR"}, {"gender", "MALE"},
           {"phoneNo", "0812345678"}}}},
        {"SideLabelsSeed", "tdac_side_labels.html", kSideSelectors, false,
         {kSeedRows,
          {{"family", "KESSLOW"}, {"first", "MARIVEN"}, {"middle", ""}, {"passport", "KT5092714"},
           {"nationality", "CHINESE"}, {"day", "22"}, {"month", "03"}, {"year", "1968"}, {"residence", "CHINESE"},
           {"phone", ""}, {"female", true}, {"male", false}, {"undefined", false}},
          {{"familyName", "KESSLOW"}, {"nationality", "CHN"}, {"countryOfResidence", "CHN"}, {"gender", "F"},
           {"dobYear", "1968"}}}},
        {"SideLabelsBritish", "tdac_side_labels.html", kSideSelectors, true,
         {kBritishRows,
          {{"family", "HARGREAVE"}, {"passport", "533401872"}, {"nationality", "BRITISH"}, {"residence", "BRITISH"},
           {"day", "04"}, {"month", "11"}, {"year", "1985"}, {"phone", "0812345678"},
           {"female", false}, {"male", true}, {"undefined", false}},
          {{"nationality", "GBR"}, {"countryOfResidence", "GBR"}, {"gender", "M"}}}},
        {"SelectFieldsSeed", "tdac_select_fields.html", kSelectSelectors, false,
         {kSeedRows,
          {{"family", "KESSLOW"}, {"first", "MARIVEN"}, {"middle", ""}, {"passport", "KT5092714"},
           {"passportType", "P"}, {"nationality", "CHN : CHINESE"}, {"year", "1968"}, {"month", "03"},
           {"day", "22"}, {"residence", "CHN"}, {"phone", ""}, {"female", true}, {"male", false}},
          {{"familyName", "KESSLOW"}, {"nationality", "CHN"}, {"residenceCountry", "CHN"}, {"birthMonth", "03"},
           {"gender", "F"}}}},
        {"SelectFieldsBritish", "tdac_select_fields.html", kSelectSelectors, true,
         {kBritishRows,
          {{"family", "HARGREAVE"}, {"first", "OLIVER JAMES"}, {"passport", "533401872"},
           {"nationality", "GBR : BRITISH"}, {"year", "1985"}, {"month", "11"}, {"day", "04"},
           {"residence", "GBR"}, {"phone", "0812345678"}, {"female", false}, {"male", true}},
          {{"nationality", "GBR"}, {"residenceCountry", "GBR"}, {"birthMonth", "11"}, {"gender", "M"},
           {"phoneNo", "0812345678"}}}},
    };
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// VariantRow. Failures then show the variant's name instead of a dump of the struct's bytes.
void PrintTo(const VariantRow& r, std::ostream* os) { *os << r.name; }

class TdacFixtureFill : public testing::TestWithParam<VariantRow> {};

// Checks one run from three sides: the rows the script reports, the values the elements show, and
// the model the page's own code keeps. The model matters because a field can show the right text
// without the page having accepted it: the nationality box may read "CHN : CHINESE" while the
// model must hold "CHN".
TEST_P(TdacFixtureFill, FillsEveryFieldAndReportsTheRows) {
    const auto& row = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture(std::string("pages/") + row.page), kTdacAddress + kFastClock));
    const auto result = fill(web, row.british ? britishTraveller() : seedProfile());

    EXPECT_EQ(result.site, "tdac");
    EXPECT_EQ(dataRows(result), row.expected.rows);
    // Debug: the run opens with "tdac:start"; every typed field has a target line, then a filled line.
    const auto debug = result.debugResults();
    // Must stop the test here when it fails, since front() on an empty list is undefined.
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.front().key, "_debug:1");
    EXPECT_EQ(debug.front().note, "tdac:start");
    // Debug keys count from 1 without gaps, so the row at index 0 is "_debug:1". A lost or
    // reordered row shows up here.
    for (std::size_t i = 0; i < debug.size(); ++i) EXPECT_EQ(debug[i].key, "_debug:" + std::to_string(i + 1));
    for (const auto& key : {"familyName", "passportNo", "nationality"}) {
        // The list's size stands for "not found". Target keeps the first matching line and filled
        // the last, so a field that is tried more than once is still judged from its first target
        // to its final success.
        std::size_t target = debug.size(), filled = debug.size();
        for (std::size_t i = 0; i < debug.size(); ++i) {
            const auto& note = *debug[i].note;
            if (target == debug.size() && note.rfind(std::string("tdac:") + key + ":target=", 0) == 0) target = i;
            if (note.rfind(std::string("tdac:") + key + ":filled:true:", 0) == 0) filled = i;
        }
        // The two checks work together: target < filled < size holds only if both lines exist and
        // are in order. With no filled line, filled stays at size and the second check fails; with
        // no target line, the first one does.
        EXPECT_LT(target, filled) << key;
        EXPECT_LT(filled, debug.size()) << key;
    }

    const json got = valuesOf(web, row.selectors);
    for (auto it = row.expected.fields.begin(); it != row.expected.fields.end(); ++it)
        EXPECT_EQ(got.value(it.key(), json("absent")), it.value()) << it.key();
    const json model = web.eval("window.tdacModel").value_or(json::object());
    for (auto it = row.expected.model.begin(); it != row.expected.model.end(); ++it)
        EXPECT_EQ(model.value(it.key(), json("absent")), it.value()) << "model." << it.key();
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, TdacFixtureFill, testing::ValuesIn(variantRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TdacFill, WithoutDebugNoDebugRows) {
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_arrival_card.html"), kTdacAddress + kFastClock));
    // Debug off must change only the debug rows: the data rows are compared with the same list the
    // debug run has to give.
    const auto result = fill(web, seedProfile(), false);
    EXPECT_TRUE(result.debugResults().empty());
    EXPECT_EQ(dataRows(result), kSeedRows);
}

// ---- Option pick: only a Chinese value may pick the CHN entry ----

struct PickRow {
    // The nationality replaces the British one in an otherwise unchanged profile. When ok is false
    // the row's note still reads "filled", so it is the flag, not the note, that tells the failed
    // pick apart.
    const char* name;
    const char* nationality;
    const char* code;  // the code the form model must end with; null: no option picked
    bool ok;
};

void PrintTo(const PickRow& r, std::ostream* os) { *os << r.name; }

class TdacOptionPick : public testing::TestWithParam<PickRow> {};

// The side-labels form lists every country, CHN near the top, whatever is typed.
TEST_P(TdacOptionPick, PicksTheTravellersOwnEntry) {
    const auto& row = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_side_labels.html"), kTdacAddress + kFastClock));
    // Only the nationality changes; the issuing country stays GBR. The Chinese rows still expect
    // CHN in both lists, so the residence list has to follow the nationality and not the issuing
    // country.
    PassportProfile p = britishTraveller();
    p.nationality = row.nationality;
    const auto result = fill(web, p);
    const std::string okText = row.ok ? "true" : "false";
    const auto rows = dataRows(result);
    // Guards the fixed indexes below: 7 and 9 are the places of residenceCountry and nationality
    // when a phone number is filled.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[7], "residenceCountry," + okText + ",filled");
    EXPECT_EQ(rows[9], "nationality," + okText + ",filled");
    const json model = web.eval("window.tdacModel").value_or(json::object());
    // A null code has its own branch because a json string cannot be built from a null pointer.
    // Null also differs from "absent": for NoEntry the model must have the member and hold null in
    // it.
    const json code = row.code ? json(row.code) : json(nullptr);
    EXPECT_EQ(model.value("nationality", json("absent")), code);
    EXPECT_EQ(model.value("countryOfResidence", json("absent")), code);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TdacOptionPick,
    testing::Values(PickRow{"Chinese", "CHINESE", "CHN", true}, PickRow{"ChnCode", "chn", "CHN", true},
                    PickRow{"British", "BRITISH", "GBR", true}, PickRow{"ThaiWord", "Thai", "THA", true},
                    PickRow{"ThaCode", "THA", "THA", true}, PickRow{"TwoWords", "South Korean", "KOR", true},
                    // A one-letter code names no entry by its first letter ("DNK : DANISH"); the
                    // country table gives its names.
                    PickRow{"OneLetterCode", "D", "DEU", true},
                    // No entry: nothing is clicked (least of all CHN); typed text left in a list
                    // that offered entries is not a filled field.
                    PickRow{"NoEntry", "ATLANTEAN", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The residence list gets the profile's own country of residence, the nationality list the nationality.
TEST(TdacFill, ResidenceFromTheProfileNotTheNationality) {
    // Nationality is given as a word and residence as a three-letter code, and the two countries
    // differ in each row. If the lists were swapped, or both fed from one value, at least one code
    // check would fail.
    struct Row {
        const char* name;
        const char* nationality;
        const char* residence;
        const char* nationalityCode;
        const char* residenceCode;
    };
    const std::vector<Row> rows{{"BritishLivingInThailand", "BRITISH", "THA", "GBR", "THA"},
                                {"ChineseLivingInJapan", "CHINESE", "JPN", "CHN", "JPN"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new web view per row keeps the picks of the first traveller from standing in for those
        // of the second.
        test::WebFixture web;
        ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_side_labels.html"), kTdacAddress + kFastClock));
        PassportProfile p = britishTraveller();
        p.nationality = row.nationality;
        p.countryOfResidence = row.residence;
        // This list hides the outer rows from here to the end of the body; the loop itself already
        // holds its range and is not affected.
        const auto rows = dataRows(fill(web, p));
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[7], "residenceCountry,true,filled");
        EXPECT_EQ(rows[9], "nationality,true,filled");
        const json model = web.eval("window.tdacModel").value_or(json::object());
        EXPECT_EQ(model.value("nationality", json("absent")), row.nationalityCode);
        EXPECT_EQ(model.value("countryOfResidence", json("absent")), row.residenceCode);
    }
}

// A non-Chinese value whose entry is missing and whose text the field does not keep is not filled.
TEST(TdacFill, NonChineseValueNotKeptIsNotFilled) {
    test::WebFixture web;
    // A minimal page with the shared clock rule written out: setTimeout divides its delay by the
    // number in the hash, and needs that hash to be there. The key handler cuts the text to three
    // characters, so typing NEPALESE leaves NEP, and neither list entry matches the value.
    const std::string page = R"(<script>)"
                             R"~(const m = /clock=(\d+)/.exec(location.hash); const st = setTimeout;)~"
                             R"~(window.setTimeout = (f, ms) => st(f, (ms || 0) / Number(m[1]));</script>)~"
                             R"(<div style="margin:40px"><label>Nationality/Citizenship</label>)"
                             R"~(<input id=n name=nationality onkeyup="if (this.value.length > 3) this.value = this.value.slice(0, 3)"></div>)~"
                             R"(<ul><li>CHN : CHINESE</li><li>GBR : BRITISH</li></ul>)";
    ASSERT_TRUE(web.loadHtml(page, kTdacAddress + kFastClock));
    // Starting from an empty profile keeps the result down to the two rows that a nationality
    // alone causes, since it also serves as the residence.
    PassportProfile p = emptyProfile();
    p.nationality = "NEPALESE";
    const auto result = fill(web, p);
    // Residence has no field here; nationality keeps "NEP" only, and CHN is not clicked.
    EXPECT_EQ(dataRows(result),
              (std::vector<std::string>{"residenceCountry,false,not_found", "nationality,false,filled"}));
    EXPECT_EQ(web.eval("document.getElementById('n').value"), json("NEP"));
}

}  // namespace

namespace {

// A run followed from the app: progress per field, and Stop between two fields keeps what
// was filled and reports the rest as not filled. The page's clock runs only 5x faster here,
// so that the run lasts long enough to be stopped.
TEST(TdacFill, ProgressAndStop) {
    test::WebFixture web;
    // A slower clock than the other tests use: a 100 ms wait takes 20 ms here instead of 4. The
    // same address goes to the page and to the engine.
    const std::string address = kTdacAddress + "#clock=5";
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tdac_arrival_card.html"), address));
    auto control = std::make_shared<FillRunControl>();
    std::vector<std::pair<int, int>> progress;
    // The callback captures by reference, so the control does not own itself through its own
    // callback. Both locals outlive the run, because runTask returns only with the result. Stop is
    // asked for again at each later report, which the test relies on being harmless.
    control->onProgress = [&](int done, int total) {
        progress.emplace_back(done, total);
        if (done >= 2) control->stop();
    };
    AutofillEngine engine;
    const auto result = test::runTask(engine.fill(web.controller, false, seedProfile(), *Url::parse(address), control));

    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        // The total is the number of fields to fill for the seed profile, nine as in kSeedRows,
        // and must not change during the run.
        EXPECT_EQ(progress[i].second, 9);
        if (i > 0) {
            // Equal neighbours are allowed; only a step backwards fails.
            EXPECT_GE(progress[i].first, progress[i - 1].first);
        }
    }
    const auto rows = result.dataResults();
    ASSERT_EQ(rows.size(), 9u);
    // Counts the successful rows at the front. At least two must be there, as stop is asked for
    // only once two are done; more are accepted, but not all nine, or the stop would have had no
    // effect. With filled at 3, rows 3 to 8 must all read "stopped".
    std::size_t filled = 0;
    while (filled < rows.size() && rows[filled].ok) ++filled;
    EXPECT_GE(filled, 2u);
    EXPECT_LT(filled, rows.size());
    for (std::size_t i = filled; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].ok) << rows[i].key;
        EXPECT_EQ(rows[i].note, "stopped") << rows[i].key;
    }
    // Nationality comes last: never typed. What was filled stays.
    EXPECT_EQ(rows.back().key, "nationality");
    // Reads the page itself, to show that the report matches it: the first field keeps its value
    // and the last one is still empty.
    const json got = valuesOf(web, {{"family", "#mat-input-0"}, {"nationality", "#mat-input-4"}});
    EXPECT_EQ(got["family"], "KESSLOW");
    EXPECT_EQ(got["nationality"], "");
}

}  // namespace
