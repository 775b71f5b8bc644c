// How the TDAC fill script locates fields and enters values, one rule per small page.
#include <gtest/gtest.h>

#include <functional>

#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "support/web_fixture.h"

using namespace pelmora;
using nlohmann::json;

namespace {

// The tests load their pages under this address and also pass it, parsed, to the fill engine, so
// the page and the engine agree on the site. The 25 in the fragment is the same factor by which
// kClock divides timer delays.
const std::string kAddress = std::string("https://") + hosts::kTdac + "/arrival-card/#clock=25";

// Timers 25 times faster, as the fixture pages do it.
const std::string kClock =
    "<script>const st = window.setTimeout.bind(window);"
    "window.setTimeout = (f, ms, ...a) => st(f, (Number(ms) || 0) / 25, ...a);</script>"
    "<style>body { margin: 0; font: 14px sans-serif; } .abs { position: absolute; }"
    " input { box-sizing: border-box; height: 30px; }</style>";

// A row is judged twice: rows holds what the engine reports, check looks at what the page really
// contains. The two can differ. In the first row the input handler cuts "KT5092714" to "KT509", so
// the report is "passportNo,false,filled" while the box still holds five characters.
struct RuleRow {
    // Becomes the suffix of the gtest name, so it must be unique among the rows and use just
    // letters, digits and underscores.
    const char* name;
    // Put into the page straight after kClock. Elements with an id become window properties in a
    // browser, which is why some checks can write g.value without looking the element up.
    std::string body;
    // Receives a freshly made profile. The rows build this function with only(), which resets the
    // profile before setting their own fields.
    std::function<void(PassportProfile&)> profile;
    // Compared as a whole list, so a missing, extra or reordered row fails. One profile field may
    // give several rows: a birth date gives birthYear, birthMonth and birthDay, and a nationality
    // gives residenceCountry before nationality.
    std::vector<std::string> rows;  // "key,ok,note"
    // Must be a single expression, not statements, because the test wraps it in "!!( )".
    std::string check;              // a page expression that must be true afterwards
};

// Flattens the engine's data results to strings so that a mismatch prints readably. Debug results
// are left out. A result without a note shows "-", which keeps it apart from one whose note is
// empty.
std::vector<std::string> dataRows(const FillRunResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.dataResults())
        out.push_back(row.key + "," + (row.ok ? "true" : "false") + "," + row.note.value_or("-"));
    return out;
}

// Builds a profile setter for a row in which nothing but the named fields matters. The setter is
// captured by value because the returned lambda is kept in the row and runs long after this call
// has ended.
auto only(std::function<void(PassportProfile&)> set) {
    return [set](PassportProfile& p) {
        // The reset has to come before set(p); in the other order it would wipe the row's own
        // values.
        p = PassportProfile{};
        // Whatever expiry date a new profile carries must not add data rows, since the expected
        // lists name just the keys that come from the fields a row sets.
        p.dateOfExpiry.clear();
        set(p);
    };
}

// In the expected rows, "false,filled" means a field was found but did not end up with the value,
// while "false,not_found" means no field was accepted for that key. A raw string whose HTML
// contains a closing bracket followed by a quote, as in slice(0, 5)", needs the ~ delimiter, or
// the literal would end there.
std::vector<RuleRow> rules() {
    // The pages with class abs depend on exact pixel positions, counted from a body without
    // margin. In LabelSearchIgnoresFieldsFarBelow the box 200 px down is taken for the year and
    // the one 300 px down is refused for the month. In the row on long labels, 13 characters of
    // "Passport No. " plus 120 x make 133, over the limit of 120, so the far box wins.
    return {
        {"TextFieldThatRefusesCharacters",
         R"~(<label>Passport No.</label><input id=p oninput="this.value = this.value.slice(0, 5)">)~",
         only([](auto& p) { p.passportNo = "KT5092714"; }), {"passportNo,false,filled"},
         "document.getElementById('p').value === 'KT509'"},
        {"SelectWithoutAMatchingOption",
         R"(<label>Family Name</label> <select id=s onchange="window.changes = (window.changes || 0) + 1">)"
         R"(<option value=a>Alpha</option><option value=b selected>Beta</option></select>)",
         only([](auto& p) { p.lastName = "KESSLOW"; }), {"familyName,false,filled"},
         "document.getElementById('s').value === 'b' && window.changes === 1"},
        {"SelectStepMatchesTextOrValue",
         R"(<label>Family Name</label> <select id=s><option value=x>None</option><option value=k>Kesslow family</option></select>)"
         R"(<div style="margin-top:300px"><label>First Name</label> <select id=t><option value=a>A</option><option value=mariven>M</option></select></div>)",
         only([](auto& p) { p.lastName = "KESSLOW"; p.firstName = "MARIVEN"; }),
         {"familyName,true,filled", "firstName,true,filled"},
         "document.getElementById('s').value === 'k' && document.getElementById('t').value === 'mariven'"},
        {"TextOnAnElementThatHoldsNone",
         R"(<label for=p>Passport No.</label> <div id=p role=textbox tabindex=0 style="width:200px;height:20px"></div>)",
         only([](auto& p) { p.passportNo = "KT5092714"; }), {"passportNo,false,filled"},
         "!('value' in p) && p.textContent === ''"},
        {"GenderSelectBesideARadioGroup",
         R"(<div class=form-group><label for=g>Gender</label> <select id=g><option value="">-</option>)"
         R"(<option value=M>Male</option><option value=F>Female</option></select></div>)"
         R"(<div class=form-group><div id=t>Mode of Travel</div><div role=radiogroup aria-labelledby=t>)"
         R"(<label><input type=radio name=mode id=air>AIR</label><label><input type=radio name=mode id=land>LAND</label></div></div>)",
         only([](auto& p) { p.gender = "Female"; }), {"gender,true,option_picked"},
         "g.value === 'F' && !air.checked && !land.checked"},
        {"RadiosOfAnotherQuestionOnly",
         R"(<div id=t>Mode of Travel</div><div role=radiogroup aria-labelledby=t>)"
         R"(<label><input type=radio name=mode id=air>AIR</label><label><input type=radio name=mode id=land>LAND</label></div>)",
         only([](auto& p) { p.gender = "Male"; }), {"gender,false,radio_not_found"},
         "!air.checked && !land.checked"},
        {"DateOfBirthInOneBoxInThePagesFormat",
         R"(<div><label for=dob>Date of Birth</label> <input id=dob placeholder="YYYY-MM-DD"></div>)"
         R"(<div><label for=pp>Passport No.</label> <input id=pp></div>)",
         only([](auto& p) { p.dateOfBirth = "1990-07-05"; }),
         {"birthYear,true,filled", "birthMonth,true,filled", "birthDay,true,filled"},
         "dob.value === '1990-07-05' && pp.value === ''"},
        {"EmptyValuesGiveNoRows", R"(<label>First Name</label> <input id=f> <label>Middle Name</label> <input id=m>)",
         only([](auto& p) { p.firstName = "ANNA"; }), {"firstName,true,filled"},
         "document.getElementById('m').value === ''"},
        {"NotFound", R"(<label>Passport No.</label> <input type=checkbox>)",
         only([](auto& p) { p.passportNo = "X1"; }), {"passportNo,false,not_found"}, "true"},
        {"IfNonePlaceholderBeforeSelectors",
         R"(<input id=a name=familyName> <input id=b placeholder="Enter - if none.">)",
         only([](auto& p) { p.lastName = "KESSLOW"; }), {"familyName,true,filled"},
         "document.getElementById('a').value === '' && document.getElementById('b').value === 'KESSLOW'"},
        {"HiddenFieldsAreNeverChosen",
         R"(<input id=h name=passportNo style="display:none"> <input id=v name=passportNumber>)",
         only([](auto& p) { p.passportNo = "KT1"; }), {"passportNo,true,filled"},
         "document.getElementById('v').value === 'KT1' && document.getElementById('h').value === ''"},
        {"AFieldOnTheRightBeatsACloserOneOnTheLeft",
         // Label centre x=350; the left field's centre is 30 px left of it, the right one's 100 px right.
         R"(<label class=abs style="left:300px;top:100px;width:100px;height:20px;display:block">First Name</label>)"
         R"(<input id=l class=abs style="left:300px;top:95px;width:40px">)"
         R"(<input id=r class=abs style="left:430px;top:95px;width:40px">)",
         only([](auto& p) { p.firstName = "ANNA"; }), {"firstName,true,filled"},
         "document.getElementById('r').value === 'ANNA' && document.getElementById('l').value === ''"},
        {"LabelTextOver120CharactersIsNoLabel",
         R"(<div class=abs style="left:0;top:0;width:600px">Passport No. )" + std::string(120, 'x') +
             R"(</div><input id=near class=abs style="left:620px;top:0;width:100px">)"
             R"(<span class=abs style="left:0;top:400px">Passport No.</span>)"
             R"(<input id=far class=abs style="left:120px;top:395px;width:100px">)",
         only([](auto& p) { p.passportNo = "KT1"; }), {"passportNo,true,filled"},
         "document.getElementById('far').value === 'KT1' && document.getElementById('near').value === ''"},
        {"DateBoxesTakenByLabelInTurn",
         R"(<span class=abs style="left:0;top:0">Date of Birth</span>)"
         R"(<input id=y class=abs style="left:0;top:30px;width:60px"><input id=m class=abs style="left:70px;top:30px;width:60px">)"
         R"(<input id=d class=abs style="left:140px;top:30px;width:60px">)",
         only([](auto& p) { p.dateOfBirth = "1990-07-15"; }),
         {"birthYear,true,filled", "birthMonth,true,filled", "birthDay,true,filled"},
         "y.value === '1990' && m.value === '07' && d.value === '15'"},
        {"LabelSearchIgnoresFieldsFarBelow",
         R"(<span class=abs style="left:0;top:0">Date of Birth</span>)"
         R"(<input id=near class=abs style="left:0;top:200px;width:60px"><input id=far class=abs style="left:0;top:300px;width:60px">)",
         only([](auto& p) { p.dateOfBirth = "1990-07-15"; }),
         {"birthYear,true,filled", "birthMonth,false,not_found", "birthDay,false,not_found"},
         "near.value === '1990' && far.value === ''"},
        {"NationalityNeverTakesTheFieldOfANameLabel",
         // The nationality label sits right by the family-name field; the name attribute finds the real one.
         R"(<label class=abs style="left:0;top:0">Family Name</label><input id=fam class=abs style="left:0;top:20px;width:150px">)"
         R"(<label class=abs style="left:160px;top:25px">Nationality/Citizenship</label>)"
         R"(<input id=nat name=nationality class=abs style="left:0;top:300px;width:150px">)",
         only([](auto& p) { p.nationality = "THAI"; }),
         {"residenceCountry,false,not_found", "nationality,true,filled"},
         "fam.value === '' && nat.value === 'THAI'"},
        {"PassportNeverTakesTheMiddleNameField",
         // "Passport No" stands nearest the middle-name box; the attribute word finds the passport box.
         R"(<label class=abs style="left:0;top:0">Middle Name</label><input id=mid class=abs style="left:0;top:20px;width:150px">)"
         R"(<label class=abs style="left:160px;top:25px">Passport No</label>)"
         R"(<input id=pp aria-label="Passport" class=abs style="left:0;top:300px;width:150px">)",
         only([](auto& p) { p.passportNo = "KT1"; }), {"passportNo,true,filled"},
         "mid.value === '' && pp.value === 'KT1'"},
        {"AFieldIsFilledForOneKeyOnly",
         R"(<span>Family Name / First Name</span> <input id=only>)",
         only([](auto& p) { p.firstName = "ANNA"; p.lastName = "LEE"; }),
         {"familyName,true,filled", "firstName,false,not_found"}, "only.value === 'LEE'"},
        {"NationalityRetypedWhenTheFieldDropsItsText",
         R"(<label>Nationality/Citizenship</label> <input id=n name=nationality onchange="this.value = ''">)"
         R"(<label>Country/Territory of Residence</label> <input id=r name=residence onchange="this.value = ''">)"
         R"~(<ul id=opts style="display:none"><li onclick="window.picked = (window.picked || []).concat(this.textContent)">CHN : CHINESE</li></ul>)~"
         R"~(<script>n.addEventListener('input', () => opts.style.display = n.value ? 'block' : 'none');</script>)~",
         only([](auto& p) { p.nationality = "CHINESE"; }),
         {"residenceCountry,true,filled", "nationality,true,filled"},
         "r.value === 'CHN' && n.value === 'CHN' && window.picked.length >= 1"},
    };
}

// gtest finds this overload through the row type's namespace, so it must stay beside RuleRow.
// Without it a failure would print the raw bytes of the struct instead of the row's name.
void PrintTo(const RuleRow& r, std::ostream* os) { *os << r.name; }

class TdacFillRules : public testing::TestWithParam<RuleRow> {};

// Loads the row's page, runs the engine on it once, then compares the engine's report and the
// page's state. The web view, profile and engine are local, so no row depends on the order in
// which the rows run.
TEST_P(TdacFillRules, Apply) {
    const auto& row = GetParam();
    test::WebFixture web;
    // kClock comes first so that setTimeout is already replaced when a script in the row's body
    // runs. If the page does not load, the assertion ends the row before the fill.
    ASSERT_TRUE(web.loadHtml(kClock + row.body, kAddress));
    PassportProfile p;
    row.profile(p);
    AutofillEngine engine;
    // runTask waits for the fill to finish, so the checks below see the final page. The
    // dereference needs kAddress to be a URL that parses.
    const auto result = test::runTask(engine.fill(web.controller, true, p, *Url::parse(kAddress)));
    EXPECT_EQ(dataRows(result), row.rows);
    // The double negation turns any truthy value into a JSON true; without it an expression
    // yielding a number or a string would not equal json(true).
    EXPECT_EQ(web.eval("!!(" + row.check + ")"), json(true)) << row.check;
    // Adds the engine's debug notes to the output when an expectation above has failed, to show
    // how the script chose its fields. A passing row prints none of them.
    if (HasFailure())
        for (const auto& d : result.debugResults()) ADD_FAILURE() << d.note.value_or("");
}

INSTANTIATE_TEST_SUITE_P(Pages, TdacFillRules, testing::ValuesIn(rules()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Gender ----

struct GenderRow {
    // Used as the test name's suffix, under the same rules as the name in RuleRow.
    const char* name;
    std::string radios;
    // Goes into the profile unchanged, so rows can try whole words, single letters, either case
    // and a text that is no gender at all.
    const char* gender;
    // Also decides the expected ok flag: an id means true, null means false.
    const char* checkedId;  // null: nothing checked
    const char* note;
    // Checked in both directions: with false, the test fails if the fallback note turns up.
    bool fallback;
};

// The radios themselves are hidden and just their label texts show, yet they are expected to be
// checked, unlike the hidden text field in HiddenFieldsAreNeverChosen. "Female" comes first here
// and contains "male", so a plain substring search for the male radio would stop at the wrong one.
const std::string kTexts = R"(<span>Gender</span><div>)"
                           R"(<label><input type=radio name=g id=f style="display:none">Female</label>)"
                           R"(<label><input type=radio name=g id=m style="display:none">Male</label>)"
                           R"(<label><input type=radio name=g id=u style="display:none">Undefined</label></div>)";
// The reverse order of kTexts: a search that confuses the two words could pass with one order and
// fail with the other, so both are kept.
const std::string kMaleFirst = R"(<span>Gender</span><div>)"
                               R"(<label><input type=radio name=g id=m>MALE</label>)"
                               R"(<label><input type=radio name=g id=f>FEMALE</label></div>)";
// With no text near the radios, position alone decides: the first is taken for female, the second
// for male, and the fallback note is expected.
const std::string kNoTexts = R"(<span>Gender</span><p><span><input type=radio name=g id=a></span>)"
                             R"(<span><input type=radio name=g id=b></span></p>)";
// Each radio's own label stands beside it; the box around them holds both words.
const std::string kSiblingLabels = R"(<span>Gender</span><div class=radios>)"
                                   R"(<input type=radio name=g id=m><label for=m>Male</label>)"
                                   R"(<input type=radio name=g id=f><label for=f>Female</label></div>)";
// Male would need a second radio by position, and there is none. The expected result is
// radio_not_found with nothing checked, not a guess at the one radio present.
const std::string kSingle = R"(<span>Gender</span><p><span><input type=radio name=g id=a></span></p>)";

void PrintTo(const GenderRow& r, std::ostream* os) { *os << r.name; }

class TdacGender : public testing::TestWithParam<GenderRow> {};

// Checks one gender value against one set of radios in three places: the data result, the radio
// checked in the page, and whether the debug notes mention the choice by position.
TEST_P(TdacGender, ChoosesTheRadio) {
    const auto& row = GetParam();
    test::WebFixture web;
    ASSERT_TRUE(web.loadHtml(kClock + "<form>" + row.radios + "</form>", kAddress));
    PassportProfile p;
    // Keeps gender the sole source of data results, which the size check below relies on.
    p.dateOfExpiry.clear();
    p.gender = row.gender;
    AutofillEngine engine;
    const auto result = test::runTask(engine.fill(web.controller, true, p, *Url::parse(kAddress)));
    // An assertion, not an expectation, because the lines below read element 0.
    ASSERT_EQ(result.dataResults().size(), 1u);
    EXPECT_EQ(result.dataResults()[0].key, "gender");
    EXPECT_EQ(result.dataResults()[0].note, row.note);
    EXPECT_EQ(result.dataResults()[0].ok, row.checkedId != nullptr);
    // Asks the page itself which inputs are checked, so a result that claims success without a
    // checked radio is caught.
    const auto checked = web.eval("Array.from(document.querySelectorAll('input:checked')).map(e => e.id)");
    EXPECT_EQ(checked, row.checkedId ? json::array({row.checkedId}) : json::array());
    bool sawFallback = false;
    // A debug result without a note compares unequal to the text and is passed over.
    for (const auto& d : result.debugResults()) sawFallback = sawFallback || d.note == "tdac:gender:fallback_index";
    EXPECT_EQ(sawFallback, row.fallback);
}

// "f" and "Female" both lead to the female radio, while "X" leads to the male one, so a text that
// is not recognised as female counts as male. The two NoTexts rows are the ones that expect the
// fallback note.
INSTANTIATE_TEST_SUITE_P(
    Radios, TdacGender,
    testing::Values(GenderRow{"FemaleWord", kTexts, "Female", "f", "radio_checked", false},
                    GenderRow{"LetterF", kTexts, "f", "f", "radio_checked", false},
                    GenderRow{"MaleWord", kTexts, "MALE", "m", "radio_checked", false},
                    GenderRow{"LetterM", kTexts, "M", "m", "radio_checked", false},
                    GenderRow{"OtherTextMeansMale", kTexts, "X", "m", "radio_checked", false},
                    GenderRow{"MaleListedFirstFemale", kMaleFirst, "Female", "f", "radio_checked", false},
                    GenderRow{"MaleListedFirstMale", kMaleFirst, "Male", "m", "radio_checked", false},
                    GenderRow{"SiblingLabelsFemale", kSiblingLabels, "Female", "f", "radio_checked", false},
                    GenderRow{"SiblingLabelsMale", kSiblingLabels, "Male", "m", "radio_checked", false},
                    GenderRow{"NoTextsFemaleTakesTheFirst", kNoTexts, "Female", "a", "radio_checked", true},
                    GenderRow{"NoTextsMaleTakesTheSecond", kNoTexts, "Male", "b", "radio_checked", true},
                    GenderRow{"SingleRadioWithoutText", kSingle, "Male", nullptr, "radio_not_found", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
