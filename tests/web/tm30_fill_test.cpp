// The TM30 fill script on imitations of the residence-notification form, run the way
// the app runs it, then read back from the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "core/site_hosts.h"
#include "core/url.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/browser/browser_screen_state.h"
#include "features/profiles/profile.h"
#include "support/browser_state_harness.h"
#include "support/fake_browser_view.h"
#include "support/test_env.h"
#include "support/web_fixture.h"

using namespace pelmora;

namespace {

// Second traveller beside seedProfile(): another gender, another nationality, and a birth date
// whose day and month both read as valid months. "1990-11-05" must reach the pages as day "05",
// month "11", year "1990", so swapped parts show up in the expected fields.
PassportProfile malePassport() {
    PassportProfile p;
    p.id = "m-1";
    p.passportNo = "C4X7N2R91";
    p.issuingCountry = "DEU";
    p.nationality = "GERMAN";
    p.firstName = "JONAS";
    p.lastName = "HOFFMANN";
    p.gender = "Male";
    p.dateOfBirth = "1990-11-05";
    return p;
}

// Takes the profile by value, so the caller's copy keeps its nationality. Only that field changes:
// malePassport() with "NEPALESE" still has issuingCountry "DEU", and the nationality row is
// nevertheless expected to fail.
PassportProfile withNationality(PassportProfile p, std::string nationality) {
    p.nationality = std::move(nationality);
    return p;
}

// The query is appended exactly as given, so it must bring its own question mark, as "?clock=real"
// does. Tests use this one address both to load the page and to start the fill.
std::string tm30Url(const std::string& query = {}) {
    return "https://" + std::string(hosts::kTm30) + "/tm30/residence" + query;
}

// Runs one complete fill and hands back its result. The url must parse, because the parsed value
// is dereferenced without a check, and it should be the address the page was loaded under. No trip
// is passed, so the profile is the only source of answers.
FillRunResult fillTm30(test::WebFixture& web, const PassportProfile& profile, bool debug,
                       const std::string& url = tm30Url()) {
    // A new engine for each call, so nothing held in the engine passes from one fill to the next.
    AutofillEngine engine;
    return test::runTask(engine.fill(web.controller, debug, profile, *Url::parse(url)));
}

// What a field shows: an input's or select's value, else its text.
std::string shown(test::WebFixture& web, const std::string& selector) {
    // Dumping the selector as JSON yields a quoted and escaped JavaScript string, which selectors
    // with quotes or brackets need. An element that is not there gives '<missing>', so a wrong
    // selector cannot pass for an empty field. Only the text branch is trimmed; a value is
    // compared with its spaces.
    auto v = web.eval("(e => e ? ('value' in e ? e.value : e.textContent.trim()) : '<missing>')(document.querySelector(" +
                      nlohmann::json(selector).dump() + "))");
    // Covers both an evaluation that gave nothing and a value that is not a string. The marker
    // differs from every expected field value, so either one fails the comparison.
    return v && v->is_string() ? v->get<std::string>() : "<not text>";
}

// Reads the list the page keeps in window.__tm30Log, whose entries look like "gender:Male / ชาย"
// or "nationality-search:german". It shows which choices reached the page, apart from what the
// fill reports about itself. No value gives an empty list; a value that is not an array of strings
// makes get throw.
std::vector<std::string> pageLog(test::WebFixture& web) {
    auto v = web.eval("window.__tm30Log");
    return v ? v->get<std::vector<std::string>>() : std::vector<std::string>{};
}

// A result row cut down to the three parts the tests compare, with the optional note turned into
// plain text.
struct Row {
    std::string key;
    bool ok;
    std::string note;
    // Equality covers key, ok and note together, so std::count further down finds a row only when
    // its note is right too.
    bool operator==(const Row&) const = default;
};
// Lets a failed comparison print rows as readable text, for example (gender, true,
// gender_click_select).
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "(" << r.key << ", " << (r.ok ? "true" : "false") << ", " << r.note << ")";
}

// Keeps the order of the fill, which whole-list comparisons rely on. A row without a note becomes
// "<absent>", so it stays distinct from one whose note is an empty string.
std::vector<Row> dataRows(const FillRunResult& result) {
    std::vector<Row> rows;
    for (const auto& r : result.dataResults()) rows.push_back({r.key, r.ok, r.note.value_or("<absent>")});
    return rows;
}

// Here a row without a note becomes an empty string, unlike in dataRows(); callers only compare
// against message texts that are not empty.
std::vector<std::string> debugNotes(const FillRunResult& result) {
    std::vector<std::string> notes;
    for (const auto& r : result.debugResults()) notes.push_back(r.note.value_or(""));
    return notes;
}

// The value is what shown() returns for the selector: the value property where the element has
// one, otherwise its trimmed text.
struct Field {
    std::string selector;
    std::string value;
};

// One page filled from one profile, with three separate expectations: the rows the fill reports,
// the fields as the page shows them, and the page's own log. A row that claims success while the
// page holds something else is caught by the second or third.
struct VariantCase {
    std::string name;
    std::string page;
    PassportProfile profile;
    std::vector<Row> rows;
    std::vector<Field> fields;
    std::vector<std::string> log;
};

// Prints only the name; the parameter holds a whole profile and long lists that would bury a
// failure message.
std::ostream& operator<<(std::ostream& os, const VariantCase& c) { return os << c.name; }

// The profile has no middle name and the TM30 map no phone: what the user typed there stays.
std::vector<Row> textRows(const std::vector<std::string>& notes) {
    // Needs at least three notes, in the order passportNo, firstName, lastName. The third belongs
    // to the fourth row because middleName stands between. Fields left alone still count as ok,
    // which is how a run that writes neither middleName nor phone can reach ten successes.
    return {{"passportNo", true, notes[0]}, {"firstName", true, notes[1]}, {"middleName", true, "left as it was"},
            {"lastName", true, notes[2]}, {"phone", true, "left as it was"}};
}

// Builds the full report in fill order: five text rows, three date rows, then gender and
// nationality, 5 + 3 + 2 = 10. The order matters because the result is compared as a list, and the
// unmatched-option test takes the nationality row by index 9.
std::vector<Row> tenRows(std::vector<Row> text, std::vector<Row> dates) {
    text.insert(text.end(), dates.begin(), dates.end());
    text.push_back({"gender", true, "gender_click_select"});
    text.push_back({"nationality", true, "nationality_search_select"});
    return text;
}

// All three parts carry the same note when the date boxes are found as one group. The pages whose
// parts are found one by one use kThaiDates instead, where each note names its own selector.
const std::vector<Row> kBirthGroup = {
    {"dobDay", true, "birth_group"}, {"dobMonth", true, "birth_group"}, {"dobYear", true, "birth_group"}};

// Notes of passportNo, firstName and lastName.
const std::vector<std::string> kVuetifyNotes = {R"(selector:input[name="passportNo"])",
                                                R"(selector:input[name="firstName"])", "label:last name / นามสกุล"};
// The first passportNo and lastName matches are hidden mirrors: the search goes on past them.
const std::vector<std::string> kMaterialNotes = {R"(selector:input[placeholder*="Passport" i])",
                                                 R"(selector:input[name="firstName"])", "label:last name / นามสกุล"};
// Thai labels in table cells, tied to their fields by "for" only.
const std::vector<std::string> kThaiNotes = {"label:เลขหนังสือเดินทาง", "label:ชื่อ", "label:นามสกุล"};
// Vuetify 3: fields known by their labels only.
const std::vector<std::string> kVuetify3Notes = {"label:passport no. / เลขหนังสือเดินทาง", "label:first name / ชื่อ",
                                                 "label:last name / นามสกุล"};
// Two small boxes and a year list: no group, each date part found on its own.
const std::vector<Row> kThaiDates = {{"dobDay", true, R"(selector:input[name="birthDay"])"},
                                     {"dobMonth", true, R"(selector:input[name="birthMonth"])"},
                                     {"dobYear", true, "selector:#birthYear"}};

// Each of the four pages appears with both profiles, so a fill that took the first option or a
// fixed one would fail in one of the pair. "Female" contains "male", so a loose match could choose
// the wrong gender; the exact text expected here would reveal it. Values such as OLD-MIDDLE, ANNE
// and 000 come from neither profile's filled fields: they are expected to survive the run.
std::vector<VariantCase> variantCases() {
    const auto seed = seedProfile();
    const auto male = malePassport();
    return {
        {"VuetifySeed", "tm30_vuetify.html", seed, tenRows(textRows(kVuetifyNotes), kBirthGroup),
         {{"#input-11", "KT5092714"}, {"#input-13", "MARIVEN"}, {"#input-15", "OLD-MIDDLE"}, {"#input-17", "KESSLOW"},
          {"#input-29", "000"}, {"#input-19", "22"}, {"#input-21", "03"}, {"#input-23", "1968"},
          {".v-select .selection-value", "Female / หญิง"}, {"#nationality-display", "CHINESE - CHINA (จีน)"}},
         {"gender:Female / หญิง", "nationality-search:china", "nationality:CHINESE - CHINA (จีน)"}},
        {"VuetifyMale", "tm30_vuetify.html", male, tenRows(textRows(kVuetifyNotes), kBirthGroup),
         {{"#input-11", "C4X7N2R91"}, {"#input-13", "JONAS"}, {"#input-17", "HOFFMANN"}, {"#input-19", "05"},
          {"#input-21", "11"}, {"#input-23", "1990"}, {".v-select .selection-value", "Male / ชาย"},
          {"#nationality-display", "GERMAN - GERMANY (เยอรมนี)"}},
         {"gender:Male / ชาย", "nationality-search:german", "nationality:GERMAN - GERMANY (เยอรมนี)"}},
        {"MaterialSeed", "tm30_material.html", seed, tenRows(textRows(kMaterialNotes), kBirthGroup),
         {{"#mat-input-0", "KT5092714"}, {"#mat-input-1", "MARIVEN"}, {"#middleName", "OLD-MIDDLE"},
          {"#mat-input-3", "KESSLOW"}, {"#mat-input-7", "000"}, {"#mat-input-4", "22"}, {"#mat-input-5", "03"}, {"#mat-input-6", "1968"},
          {"input[type=hidden][name=passportNo]", ""}, {"input[type=hidden][name=lastName]", ""},
          {"#mat-select-0 .mat-select-value-text", "Female / หญิง"},
          {"#mat-select-1 .mat-select-value-text", "CHN : PEOPLE'S REPUBLIC OF CHINA"}},
         {"gender:Female / หญิง", "nationality-search:china", "nationality:CHN : PEOPLE'S REPUBLIC OF CHINA"}},
        {"MaterialMale", "tm30_material.html", male, tenRows(textRows(kMaterialNotes), kBirthGroup),
         {{"#mat-input-0", "C4X7N2R91"}, {"#mat-input-3", "HOFFMANN"}, {"#mat-input-4", "05"},
          {"#mat-input-6", "1990"}, {"#mat-select-0 .mat-select-value-text", "Male / ชาย"},
          {"#mat-select-1 .mat-select-value-text", "DEU : GERMANY"}},
         {"gender:Male / ชาย", "nationality-search:german", "nationality:DEU : GERMANY"}},
        {"ThaiTableSeed", "tm30_thai_table.html", seed, tenRows(textRows(kThaiNotes), kThaiDates),
         {{"#txtPassport", "KT5092714"}, {"#txtFirst", "MARIVEN"}, {"#txtMiddle", "OLD-MIDDLE"},
          {"#txtLast", "KESSLOW"}, {"#txtTel", "000"}, {"input[name=birthDay]", "22"}, {"input[name=birthMonth]", "03"}, {"#birthYear", "1968"},
          {"#gender", "หญิง"}, {"#txtNationality", "CHN"}},
         {"gender:หญิง", "nationality-search:china", "nationality:CHN - จีน (CHINA)"}},
        {"ThaiTableMale", "tm30_thai_table.html", male, tenRows(textRows(kThaiNotes), kThaiDates),
         {{"#txtPassport", "C4X7N2R91"}, {"#txtFirst", "JONAS"}, {"#txtLast", "HOFFMANN"},
          {"input[name=birthDay]", "05"}, {"input[name=birthMonth]", "11"}, {"#birthYear", "1990"},
          {"#gender", "ชาย"}, {"#txtNationality", "DEU"}},
         {"gender:ชาย", "nationality-search:german", "nationality:DEU - เยอรมนี (GERMANY)"}},
        // Each select's column reads like its label while empty; "Title" stands before "Gender".
        {"Vuetify3Seed", "tm30_vuetify3.html", seed, tenRows(textRows(kVuetify3Notes), kBirthGroup),
         {{"#input-41", "KT5092714"}, {"#input-43", "MARIVEN"}, {"#input-45", "ANNE"}, {"#input-47", "KESSLOW"},
          {"#input-49", "22"}, {"#input-50", "03"}, {"#input-51", "1968"}, {"#input-55", "0891234567"},
          {"[data-menu=menu-title] .v-select__selection-text", ""},
          {"[data-menu=menu-gender] .v-select__selection-text", "Female / หญิง"},
          {"[data-menu=menu-nationality] .v-select__selection-text", "CHINESE (CHINA)"}},
         {"open:gender", "gender:Female / หญิง", "open:nationality", "nationality-search:china",
          "nationality:CHINESE (CHINA)"}},
        {"Vuetify3Male", "tm30_vuetify3.html", male, tenRows(textRows(kVuetify3Notes), kBirthGroup),
         {{"#input-41", "C4X7N2R91"}, {"#input-43", "JONAS"}, {"#input-45", "ANNE"}, {"#input-47", "HOFFMANN"},
          {"#input-49", "05"}, {"#input-50", "11"}, {"#input-51", "1990"}, {"#input-55", "0891234567"},
          {"[data-menu=menu-title] .v-select__selection-text", ""},
          {"[data-menu=menu-gender] .v-select__selection-text", "Male / ชาย"},
          {"[data-menu=menu-nationality] .v-select__selection-text", "GERMAN (GERMANY)"}},
         {"open:gender", "gender:Male / ชาย", "open:nationality", "nationality-search:german",
          "nationality:GERMAN (GERMANY)"}},
    };
}

// Adds no set-up of its own; it names the suite and gives each test its case through GetParam().
class Tm30FillVariant : public testing::TestWithParam<VariantCase> {};

// Compares the report, the fields and the log for one case. Each case loads its own page, so
// choices made for one profile cannot help the next.
TEST_P(Tm30FillVariant, FillsEveryFieldAndReportsTenRowsInOrder) {
    const auto& c = GetParam();
    test::WebFixture web;
    // Stops the case here if the page did not load, since every later check would fail for that
    // reason alone.
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/" + c.page), tm30Url()));

    auto result = fillTm30(web, c.profile, false);

    EXPECT_EQ(result.site, "tm30");
    // Compares the whole list, so a missing, extra or reordered row fails as well as a wrong note.
    EXPECT_EQ(dataRows(result), c.rows);
    // With debug off the result must hold no step messages at all; the debug suite covers the
    // other setting.
    EXPECT_TRUE(result.debugResults().empty());
    // Every row is counted once, as a success or a failure. With ten rows in the report, the two
    // counts must add up to ten.
    EXPECT_EQ(result.successCount() + result.failCount(), 10);
    for (const auto& f : c.fields) EXPECT_EQ(shown(web, f.selector), f.value) << f.selector;
    // Also an exact list: a second click, a repeated search or the wrong order fails even if the
    // fields end up right.
    EXPECT_EQ(pageLog(web), c.log);
}

// The case name becomes the last part of the test name, as in
// Pages/Tm30FillVariant.FillsEveryFieldAndReportsTenRowsInOrder/VuetifySeed. Names must therefore
// be unique within the suite and use only characters googletest accepts, which excludes spaces and
// hyphens.
INSTANTIATE_TEST_SUITE_P(Pages, Tm30FillVariant, testing::ValuesIn(variantCases()),
                         [](const auto& info) { return info.param.name; });

// An option that matches nothing wanted is never clicked: the row fails and the page
// keeps its state, rather than showing a wrong entry counted as filled.
struct UnmatchedCase {
    std::string name;
    std::string page;
    PassportProfile profile;
    // Compared with the tenth row, so it has to be the nationality row.
    Row row;
    std::vector<std::string> log;
    // An element and what it must still show after the run; in these cases it is the nationality
    // display, which stays empty.
    Field untouched;
};

std::ostream& operator<<(std::ostream& os, const UnmatchedCase& c) { return os << c.name; }

class Tm30FillUnmatchedOption : public testing::TestWithParam<UnmatchedCase> {};

// Checks a failed choice from every side: the row, the failure count, the log, the field and the
// last step message. The other nine rows must still succeed, gender included, which the log shows
// by its gender entry.
TEST_P(Tm30FillUnmatchedOption, ClicksNothingAndFails) {
    const auto& c = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/" + c.page), tm30Url()));

    // Debug is on because the last check below reads the final step message.
    auto result = fillTm30(web, c.profile, true);

    auto rows = dataRows(result);
    // Must hold before rows[9] is read; a shorter list would be indexed past its end.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[9], c.row);
    EXPECT_EQ(result.failCount(), 1);
    // The log may hold the gender choice and the search, but no "nationality:" entry, since that
    // would mean an option was chosen.
    EXPECT_EQ(pageLog(web), c.log);
    EXPECT_EQ(shown(web, c.untouched.selector), c.untouched.value);
    auto notes = debugNotes(result);
    // Calling back() on an empty vector is undefined, so the test ends here when there are no
    // messages.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "nationality: optionPicked=false");
}

// Two kinds of case. With a name the list lacks, the log holds a search entry, such as
// nationality-search:nepalese, and no choice after it. With an empty nationality there is no
// search entry either, so the log ends at the gender.
INSTANTIATE_TEST_SUITE_P(
    Pages, Tm30FillUnmatchedOption,
    testing::Values(
        // The filter leaves no option; the page's breadcrumbs are still list items.
        UnmatchedCase{"NationalityNotInList", "tm30_vuetify.html", withNationality(seedProfile(), "ATLANTEAN"),
                      {"nationality", false, "nationality_search_failed"},
                      {"gender:Female / หญิง", "nationality-search:atlantean"},
                      {"#nationality-display", ""}},
        // Nothing to search for and nothing wanted: the open list is left alone.
        UnmatchedCase{"EmptyNationality", "tm30_vuetify.html", withNationality(seedProfile(), ""),
                      {"nationality", false, "nationality_search_failed"},
                      {"gender:Female / หญิง"},
                      {"#nationality-display", ""}},
        UnmatchedCase{"EmptyNationalityOpenList", "tm30_material.html", withNationality(malePassport(), ""),
                      {"nationality", false, "nationality_search_failed"},
                      {"gender:Male / ชาย"},
                      {"#mat-select-1 .mat-select-value-text", ""}},
        UnmatchedCase{"NationalityNotInThaiList", "tm30_thai_table.html", withNationality(malePassport(), "NEPALESE"),
                      {"nationality", false, "nationality_search_failed"},
                      {"gender:ชาย", "nationality-search:nepalese"},
                      {"#txtNationality", ""}}),
    [](const auto& info) { return info.param.name; });

// One rule per small page: a row says ok only when the page holds the value.
const std::string kFastTimers =
    "<script>const st = window.setTimeout.bind(window);"
    "window.setTimeout = (f, ms, ...a) => st(f, Math.floor((Number(ms) || 0) / 25), ...a);</script>";

// A page small enough to write inline, holding just the fields its rule needs. The rows to check
// are therefore a selection, and the check expression covers what the page holds in the end.
struct RuleCase {
    std::string name;
    std::string body;
    PassportProfile profile;
    std::vector<Row> rows;  // each must be among the ten
    std::string check;      // a page expression that must be true afterwards
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

class Tm30FillRules : public testing::TestWithParam<RuleCase> {};

// Applies one rule to its inline page and checks both sides: what the report says and what the
// page holds.
TEST_P(Tm30FillRules, Apply) {
    const auto& c = GetParam();
    test::WebFixture web;
    // The timer script comes first so that it is in place before the body is parsed. It divides
    // the delays given to window.setTimeout by 25 and rounds down: 500 ms becomes 20, and a
    // missing delay becomes 0.
    ASSERT_TRUE(web.loadHtml(kFastTimers + c.body, tm30Url()));
    auto result = fillTm30(web, c.profile, false);
    const auto rows = dataRows(result);
    // Fields absent from the small page still get their rows, so the count stays at ten whatever
    // the body holds.
    EXPECT_EQ(rows.size(), 10u);
    // Exactly one match: zero means a different outcome or note, two would mean the field was
    // reported twice.
    for (const auto& row : c.rows) EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 1) << row;
    // The double negation turns the result into a real boolean, so it can be compared with JSON
    // true. The expressions name elements directly, as in d.value, because browsers expose
    // elements with an id as globals on the window.
    EXPECT_EQ(web.eval("!!(" + c.check + ")"), nlohmann::json(true)) << c.check;
}

// Changes only the birth date and expects the same year-month-day text as the profiles use:
// "2015-01-09" must give day "09" and year "2015".
PassportProfile bornIn(PassportProfile p, std::string date) {
    p.dateOfBirth = std::move(date);
    return p;
}

// In the first case the year 1990 is below 2400, so the box empties itself on change and dobYear
// must fail, while 05 and 11 stay and their rows succeed: each part is judged by what its own box
// holds. In the second, 2015 is not among 1999 and 2000, so the list keeps 1999 and only the year
// row is expected to fail, with the day still written as 09.
INSTANTIATE_TEST_SUITE_P(
    Pages, Tm30FillRules,
    testing::Values(
        // The year box takes Buddhist-era years only and drops any other on change.
        RuleCase{"DateBoxThatRefusesTheValue",
                 R"(<div><span>Birth Date</span> <input id=d maxlength=2> <input id=m maxlength=2>)"
                 R"( <input id=y maxlength=4 onchange="if (Number(this.value) < 2400) this.value = ''"></div>)",
                 malePassport(),
                 {{"dobDay", true, "birth_group"}, {"dobMonth", true, "birth_group"}, {"dobYear", false, "birth_group"}},
                 "d.value === '05' && m.value === '11' && y.value === ''"},
        // No option for the year: the selection stays as it was.
        RuleCase{"SelectWithoutTheValue",
                 R"(<input name=birthDay id=d maxlength=2> <select id=birthYear><option value="">-</option>)"
                 R"(<option value=1999 selected>1999</option><option value=2000>2000</option></select>)",
                 bornIn(malePassport(), "2015-01-09"), {{"dobYear", false, "selector:#birthYear"}},
                 "birthYear.value === '1999' && d.value === '09'"},
        // A field that holds no value is not filled by clicking it.
        RuleCase{"FieldThatHoldsNoValue",
                 R"(<div id=passportNo role=textbox tabindex=0 style="width:200px;height:20px"></div>)", malePassport(),
                 {{"passportNo", false, "selector:#passportNo"}},
                 "!('value' in passportNo) && passportNo.textContent === ''"},
        // The note names a label by its first 60 characters.
        RuleCase{"LongLabelCutTo60Characters",
                 R"(<table><tr><td><label for=pp>หมายเลขหนังสือเดินทางของคนต่างด้าวที่เข้าพักอาศัยในเคหสถาน )"
                 R"((เลขหนังสือเดินทาง)</label></td><td><input id=pp></td></tr></table>)",
                 malePassport(), {{"passportNo", true, "label:หมายเลขหนังสือเดินทางของคนต่างด้าวที่เข้าพักอาศัยในเคหสถาน ("}},
                 "pp.value === 'C4X7N2R91'"}),
    [](const auto& info) { return info.param.name; });

// Debug rows: numbered from 1, only from the gender, nationality and dropdown steps.
struct DebugCase {
    std::string name;
    std::string page;
    std::vector<std::string> messages;  // regular expressions, one per debug row
};

std::ostream& operator<<(std::ostream& os, const DebugCase& c) { return os << c.name; }

class Tm30FillDebug : public testing::TestWithParam<DebugCase> {};

// Runs the seed profile with debug on and compares the step messages one by one, in order.
TEST_P(Tm30FillDebug, NumbersTheStepMessages) {
    const auto& c = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/" + c.page), tm30Url()));

    auto result = fillTm30(web, seedProfile(), true);

    auto debug = result.debugResults();
    // The loop indexes both lists with the same i, so their lengths must agree before it starts.
    ASSERT_EQ(debug.size(), c.messages.size());
    for (size_t i = 0; i < debug.size(); ++i) {
        // The number is part of the key: index 0 is "_debug:1".
        EXPECT_EQ(debug[i].key, "_debug:" + std::to_string(i + 1));
        EXPECT_TRUE(debug[i].ok);
        // regex_match needs the whole note to fit, so "triggers=1" does not accept "triggers=12".
        EXPECT_TRUE(std::regex_match(debug[i].note.value_or(""), std::regex(c.messages[i])))
            << debug[i].note.value_or("<absent>") << " !~ " << c.messages[i];
    }
    // Step messages carry ok = true but must stay out of the data rows and the success count. The
    // first case has 8 messages and the second 10, yet both must report ten successes.
    EXPECT_EQ(result.dataResults().size(), 10u);
    EXPECT_EQ(result.successCount(), 10);
}

// The two cases differ in how the nationality list opens. With a search button the run gives 8
// messages; without one, the trigger count and dropdownOpened appear for nationality too, which
// makes 10. The first trigger pattern accepts any count except zero, while the second page must
// give exactly 1.
INSTANTIATE_TEST_SUITE_P(
    Pages, Tm30FillDebug,
    testing::Values(
        DebugCase{"SearchButton", "tm30_vuetify.html",
                  {"gender: labelFound=true", "openDropdownNearLabel: triggers=[1-9][0-9]*",
                   "gender: dropdownOpened=true", "gender: optionPicked=true", "nationality: labelFound=true",
                   "nationality: searchButtonFound=true", "nationality: popupSearchInput=true",
                   "nationality: optionPicked=true"}},
        // No search button: the nationality list is opened like the gender list.
        DebugCase{"SearchInsideTheList", "tm30_material.html",
                  // Each label names its own select ("for"): that one trigger.
                  {"gender: labelFound=true", "openDropdownNearLabel: triggers=1", "gender: dropdownOpened=true",
                   "gender: optionPicked=true", "nationality: labelFound=true",
                   "nationality: searchButtonFound=false", "openDropdownNearLabel: triggers=1",
                   "nationality: dropdownOpened=true", "nationality: popupSearchInput=true",
                   "nationality: optionPicked=true"}}),
    [](const auto& info) { return info.param.name; });

// A field or label the page lacks fails its own row; the run goes on to the end.
struct MissingCase {
    std::string name;
    std::string removeJs;  // run on the main page before the fill
    // The single row expected to fail; the other nine must succeed.
    Row row;
    std::vector<std::string> log;
};

std::ostream& operator<<(std::ostream& os, const MissingCase& c) { return os << c.name; }

class Tm30FillMissing : public testing::TestWithParam<MissingCase> {};

// Removes one field from the loaded page, then checks that exactly one row fails and that the
// later steps still leave their entries in the page's log.
TEST_P(Tm30FillMissing, FailsThatRowAndFinishesTheRun) {
    const auto& c = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tm30_vuetify.html"), tm30Url()));
    // The trailing 0 gives the evaluation a plain number as its result, because remove() itself
    // returns undefined.
    web.eval(c.removeJs + "; 0");

    auto result = fillTm30(web, seedProfile(), false);

    auto rows = dataRows(result);
    ASSERT_EQ(rows.size(), 10u);
    // Looks for the row anywhere in the list. Together with the 9 and 1 below, it shows that this
    // row is the only failure.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), c.row), 1) << c.row;
    EXPECT_EQ(result.successCount(), 9);
    EXPECT_EQ(result.failCount(), 1);
    EXPECT_EQ(pageLog(web), c.log);
}

// Removing the whole .v-col takes everything in that column away, not just the input. In the first
// case middleName turns from ok with "left as it was" into a failure with "not_found": a field
// with nothing to write must still exist. In the second the log has no gender entry, but the
// nationality is searched and chosen as usual.
INSTANTIATE_TEST_SUITE_P(
    MainPage, Tm30FillMissing,
    testing::Values(
        MissingCase{"NoMiddleNameField", "document.getElementById('input-15').closest('.v-col').remove()",
                    {"middleName", false, "not_found"},
                    {"gender:Female / หญิง", "nationality-search:china", "nationality:CHINESE - CHINA (จีน)"}},
        MissingCase{"NoGenderField", "document.querySelector('.v-select').closest('.v-col').remove()",
                    {"gender", false, "gender_click_failed"},
                    {"nationality-search:china", "nationality:CHINESE - CHINA (จีน)"}}),
    [](const auto& info) { return info.param.name; });

// The Autofill command on the main page: the status counts the ten data rows.
struct StatusCase {
    std::string name;
    PassportProfile profile;
    std::string status;
    std::string toast;
};

std::ostream& operator<<(std::ostream& os, const StatusCase& c) { return os << c.name; }

class Tm30AutofillCommand : public testing::TestWithParam<StatusCase> {};

// Goes through the screen state instead of calling the engine directly, so it also covers how the
// result is turned into the status line and the toast.
TEST_P(Tm30AutofillCommand, StatusCountsTenRows) {
    const auto& c = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tm30_vuetify.html"), tm30Url()));
    // The scope, platform and view are handed to the state and declared before it, so this
    // function's pointer to the state is released before they are destroyed.
    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    // The address is opened first and the web controller handed over after that; the command runs
    // only once both tasks are done.
    test::openBeforeWebView(*state, tm30Url());
    test::runTask(state->onWebViewCreated(web.controller));

    test::runTask(state->_autoFill(std::make_shared<const PassportProfile>(c.profile)));

    EXPECT_EQ(state->status(), c.status);
    // Compares the whole list, so the command must show exactly one toast.
    EXPECT_EQ(view.toasts, std::vector<std::string>{c.toast});
}

// Both texts come from the same counts but word them differently: what the status calls failed,
// the toast calls missing. In the second case the nationality field is on the page, yet its
// unmatched value gives "9 ok, 1 failed" and "1 missing".
INSTANTIATE_TEST_SUITE_P(
    MainPage, Tm30AutofillCommand,
    testing::Values(StatusCase{"AllFilled", seedProfile(), "Autofill tm30: 10 ok, 0 failed",
                               "Filled 10 field(s), 0 missing."},
                    StatusCase{"NationalityNotInList", withNationality(malePassport(), "ATLANTEAN"),
                               "Autofill tm30: 9 ok, 1 failed", "Filled 9 field(s), 1 missing."}),
    [](const auto& info) { return info.param.name; });

// Not a check: how long one run takes on the page's real clock. Run it with (one line)
//   xvfb-run -a env WEBKIT_DISABLE_COMPOSITING_MODE=1 GSK_RENDERER=cairo build/tests/pelmora-web-tests
//     --gtest_also_run_disabled_tests --gtest_filter='Tm30FillTiming.*'
TEST(Tm30FillTiming, DISABLED_OneRunOnTheRealClock) {
    // The DISABLED_ prefix keeps this out of normal runs. It sets no time limit, so a slow run
    // does not fail; only the row count is checked.
    test::WebFixture web;
    // The same query goes to the page load here and to the fill below, so both use one address.
    ASSERT_TRUE(web.loadHtml(test::readFixture("pages/tm30_vuetify.html"), tm30Url("?clock=real")));
    // Started after the page has loaded, so loading is not part of the figure. The steady clock is
    // not affected by changes to the system time.
    auto start = std::chrono::steady_clock::now();
    auto result = fillTm30(web, seedProfile(), false, tm30Url("?clock=real"));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "TM30 run on tm30_vuetify.html: " << ms << " ms, " << result.successCount() << " ok, "
              << result.failCount() << " failed" << std::endl;
    // Stores the time in googletest's report as well, where it can be read without parsing the
    // printed line.
    RecordProperty("run_ms", static_cast<int>(ms));
    EXPECT_EQ(result.dataResults().size(), 10u);
}

}  // namespace
