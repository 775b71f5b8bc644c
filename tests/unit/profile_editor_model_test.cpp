/*
 * Exercises the editing model behind a passport record: text goes in field by field through
 * setText, check() reports messages in the order of the fields, and result() hands back a record
 * unless one of those messages is an error. The table-driven tests start from the valid seed
 * record and change a few fields; the plain tests follow longer edits through saving and
 * reopening. Countries take two forms on that path, a code while editing and, for the nationality,
 * usually a word once saved. The day is passed to check() and result(), so the outcome does not
 * hang on the clock.
 */
#include <gtest/gtest.h>

#include "features/profiles/profile_editor_model.h"

using namespace pelmora;
using namespace std::chrono;
using Kind = FieldMessage::Kind;
using F = ProfileField;

namespace {

// Fixed, because the birth-date rule compares against it: 2026-12-14 passes, while 2026-12-15, the
// day itself, is refused. Moving it shifts the born_yesterday and born_today rows.
constexpr year_month_day kToday{year(2026), month(12), day(15)};
const char* kDateForm = "Enter a real date as YYYY-MM-DD";

// One case for check(). Fields not named in edits keep their seed values, so expected lists just
// what the edits cause, and an empty list means no message at all. The comparison covers order,
// kind and exact wording.
struct CheckRow {
    const char* name;
    std::vector<std::pair<ProfileField, std::string>> edits;  // over the seed record, which is valid
    std::vector<FieldMessage> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as CheckRow. A failing row then prints its name rather than the bytes of the struct.
void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }
void PrintTo(const FieldMessage& m, std::ostream* os) {
    *os << fieldName(m.field) << (m.kind == Kind::Error ? " error: " : " warning: ") << m.text;
}

class EditorChecks : public testing::TestWithParam<CheckRow> {};

// Each row tests two methods. The expectation for result() is worked out from the expected
// messages, so a row that lists a warning alone also proves that a record still comes out.
TEST_P(EditorChecks, MessagesAtTheFields) {
    ProfileEditorModel model(seedProfile());
    for (const auto& [field, value] : GetParam().edits) model.setText(field, value);
    EXPECT_EQ(model.check(kToday), GetParam().expected);
    // A single error is enough to refuse, whatever stands beside it. The "several" row holds a
    // warning and two errors: refused turns true at the second message, and result() must be
    // empty.
    bool refused = false;
    for (const auto& m : GetParam().expected) refused |= m.kind == Kind::Error;
    EXPECT_EQ(model.result(kToday).has_value(), !refused) << "errors refuse, warnings do not";
}

// A std::string rather than a char pointer like kDateForm, because the rows append the spelling
// with +, which two C strings do not allow.
const std::string kMrzSpelling = "The forms want the spelling of the passport's machine-readable lines: ";

// The last argument turns row names into test names, so they must be unique and hold only letters,
// digits and underscores. Some literals are split, as in "\xC3\x89" "1234", because a hex escape
// swallows any hex digits after it. The expiry rows sit around the seed's issue date, 2025-04-08:
// that day is refused and 2025-04-09 accepted. An unknown nationality gives two messages, since an
// unset residence takes the same code.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditorChecks,
    testing::Values(
        CheckRow{"seed_record_is_clean", {}, {}},
        // Passport number: 1 to 9 letters or digits.
        CheckRow{"nine_letters_and_digits", {{F::passportNo, "AB1234567"}}, {}},
        CheckRow{"one_character", {{F::passportNo, "7"}}, {}},
        CheckRow{"lower_case_number", {{F::passportNo, "kt5092714"}}, {}},
        CheckRow{"ten_characters", {{F::passportNo, "AB12345678"}},
                 {{F::passportNo, Kind::Error, "A passport number is 1 to 9 letters or digits"}}},
        CheckRow{"space_inside", {{F::passportNo, "KT 509271"}},
                 {{F::passportNo, Kind::Error, "A passport number is 1 to 9 letters or digits"}}},
        CheckRow{"dash_inside", {{F::passportNo, "KT-50927"}},
                 {{F::passportNo, Kind::Error, "A passport number is 1 to 9 letters or digits"}}},
        CheckRow{"accented_letter", {{F::passportNo, "\xC3\x89" "1234"}},
                 {{F::passportNo, Kind::Error, "A passport number is 1 to 9 letters or digits"}}},
        CheckRow{"no_number", {{F::passportNo, "  "}}, {{F::passportNo, Kind::Error, "Enter the passport number"}}},
        // Real calendar dates.
        CheckRow{"thirtieth_of_february", {{F::dateOfBirth, "1990-02-30"}}, {{F::dateOfBirth, Kind::Error, kDateForm}}},
        CheckRow{"leap_day_of_a_leap_year", {{F::dateOfBirth, "2000-02-29"}}, {}},
        CheckRow{"leap_day_of_a_common_year", {{F::dateOfBirth, "1999-02-29"}},
                 {{F::dateOfBirth, Kind::Error, kDateForm}}},
        CheckRow{"thirteenth_month", {{F::dateOfIssue, "2025-13-01"}}, {{F::dateOfIssue, Kind::Error, kDateForm}}},
        CheckRow{"day_first_form", {{F::dateOfBirth, "22/03/1968"}}, {{F::dateOfBirth, Kind::Error, kDateForm}}},
        CheckRow{"no_leading_zero", {{F::dateOfExpiry, "2035-4-7"}}, {{F::dateOfExpiry, Kind::Error, kDateForm}}},
        CheckRow{"no_birth_date", {{F::dateOfBirth, ""}}, {{F::dateOfBirth, Kind::Error, "Enter the date of birth"}}},
        CheckRow{"no_expiry_date", {{F::dateOfExpiry, ""}},
                 {{F::dateOfExpiry, Kind::Error, "Enter the date of expiry"}}},
        CheckRow{"no_issue_date_is_allowed", {{F::dateOfIssue, ""}}, {}},
        // Birth in the past; expiry after issue.
        CheckRow{"born_yesterday", {{F::dateOfBirth, "2026-12-14"}}, {}},
        CheckRow{"born_today", {{F::dateOfBirth, "2026-12-15"}},
                 {{F::dateOfBirth, Kind::Error, "The date of birth must be in the past"}}},
        CheckRow{"born_next_year", {{F::dateOfBirth, "2027-01-02"}},
                 {{F::dateOfBirth, Kind::Error, "The date of birth must be in the past"}}},
        CheckRow{"expiry_before_issue", {{F::dateOfExpiry, "2025-04-07"}},
                 {{F::dateOfExpiry, Kind::Error, "The date of expiry must come after the date of issue"}}},
        CheckRow{"expiry_on_the_issue_day", {{F::dateOfExpiry, "2025-04-08"}},
                 {{F::dateOfExpiry, Kind::Error, "The date of expiry must come after the date of issue"}}},
        CheckRow{"expiry_a_day_after_issue", {{F::dateOfExpiry, "2025-04-09"}}, {}},
        CheckRow{"expired_passport_is_still_a_record", {{F::dateOfExpiry, "2026-01-01"}}, {}},
        // Names in the letters of the machine-readable lines: warn, do not refuse.
        CheckRow{"umlaut", {{F::lastName, "M\xC3\xBCller"}}, {{F::lastName, Kind::Warning, kMrzSpelling + "MUELLER"}}},
        CheckRow{"acute_accents", {{F::firstName, "Jos\xC3\xA9 Mar\xC3\xAD" "a"}},
                 {{F::firstName, Kind::Warning, kMrzSpelling + "JOSE MARIA"}}},
        CheckRow{"hyphen", {{F::lastName, "SMITH-JONES"}}, {{F::lastName, Kind::Warning, kMrzSpelling + "SMITH JONES"}}},
        CheckRow{"apostrophe", {{F::lastName, "O'BRIEN"}}, {{F::lastName, Kind::Warning, kMrzSpelling + "OBRIEN"}}},
        CheckRow{"other_script", {{F::lastName, "\xE7\x8E\x8B"}},
                 {{F::lastName, Kind::Warning,
                   "The forms want the Latin letters of the passport's machine-readable lines"}}},
        CheckRow{"lower_case_ascii", {{F::firstName, "mariven  anne"}}, {}},
        CheckRow{"digit_in_a_name", {{F::firstName, "J0HN"}}, {{F::firstName, Kind::Error, "A name holds letters only"}}},
        CheckRow{"no_surname", {{F::lastName, ""}},
                 {{F::lastName, Kind::Error, "Enter the surname as the passport writes it"}}},
        CheckRow{"no_given_names_is_allowed", {{F::firstName, ""}}, {}},
        // Pickers.
        CheckRow{"no_sex", {{F::gender, ""}}, {{F::gender, Kind::Error, "Choose Male or Female"}}},
        CheckRow{"no_nationality", {{F::nationality, ""}},
                 {{F::nationality, Kind::Error, "Choose a country from the list"}}},
        CheckRow{"no_issuing_country", {{F::issuingCountry, ""}},
                 {{F::issuingCountry, Kind::Error, "Choose a country from the list"}}},
        CheckRow{"code_icao_lacks", {{F::issuingCountry, "ZZZ"}},
                 {{F::issuingCountry, Kind::Error, "Choose a country from the list"}}},
        CheckRow{"residence_follows_a_nationality_icao_lacks", {{F::nationality, "ZZZ"}},
                 {{F::nationality, Kind::Error, "Choose a country from the list"},
                  {F::countryOfResidence, Kind::Error, "Choose a country from the list"}}},
        CheckRow{"codes_icao_adds", {{F::nationality, "XXA"}, {F::issuingCountry, "D"}, {F::countryOfResidence, "UNO"}},
                 {}},
        CheckRow{"residence_left_empty_is_the_nationality", {{F::countryOfResidence, ""}}, {}},
        CheckRow{"residence_icao_lacks", {{F::countryOfResidence, "ATLANTIS"}},
                 {{F::countryOfResidence, Kind::Error, "Choose a country from the list"}}},
        // E-mail: optional, and when given it has a name, an "@" and a domain with a dot.
        CheckRow{"email_plain", {{F::email, "m.kesslow@example.org"}}, {}},
        CheckRow{"email_without_domain_dot", {{F::email, "kesslow@example"}},
                 {{F::email, Kind::Error, "Enter an e-mail address such as name@example.com"}}},
        CheckRow{"email_with_space", {{F::email, "m kesslow@example.org"}},
                 {{F::email, Kind::Error, "Enter an e-mail address such as name@example.com"}}},
        CheckRow{"email_two_ats", {{F::email, "a@b@example.org"}},
                 {{F::email, Kind::Error, "Enter an e-mail address such as name@example.com"}}},
        // Several at once come in the order of the fields.
        CheckRow{"several", {{F::dateOfExpiry, "2035-02-30"}, {F::lastName, "M\xC3\xBCller"}, {F::passportNo, ""}},
                 {{F::lastName, Kind::Warning, kMrzSpelling + "MUELLER"},
                  {F::passportNo, Kind::Error, "Enter the passport number"},
                  {F::dateOfExpiry, Kind::Error, kDateForm}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A name in UTF-8 and the spelling mrzSpelling must give for it. An absent mrz means that the text
// has no spelling in Latin letters, which differs from an empty one.
struct SpellingRow {
    const char* name;
    std::string written;
    std::optional<std::string> mrz;
};
void PrintTo(const SpellingRow& r, std::ostream* os) { *os << r.name; }
class MrzSpelling : public testing::TestWithParam<SpellingRow> {};

// Both sides are optionals, so a row without a spelling passes only if the function returns
// nullopt, and the other rows need a value that matches exactly.
TEST_P(MrzSpelling, AsIcaoWritesIt) { EXPECT_EQ(mrzSpelling(GetParam().written), GetParam().mrz); }

// Letters are not handled alike: some become two, as ö gives OE and ß gives SS, while others just
// lose their mark, as ñ gives N. The combining_mark row has the accent as a code point of its own
// after a plain "a", and it is dropped. Literals are split before "e" because that is a hex digit
// too.
INSTANTIATE_TEST_SUITE_P(
    Rows, MrzSpelling,
    testing::Values(SpellingRow{"plain", "Kesslow", "KESSLOW"},
                    SpellingRow{"a_ring_and_o_umlaut", "\xC3\x85ngstr\xC3\xB6m", "AANGSTROEM"},
                    SpellingRow{"o_slash", "\xC3\x98ye", "OEYE"},
                    SpellingRow{"sharp_s", "Stra\xC3\x9F" "e", "STRASSE"},
                    SpellingRow{"l_stroke", "\xC5\x81ukasz", "LUKASZ"},
                    SpellingRow{"tilde_and_acute", "\xC3\x91\xC3\xBA\xC3\xB1" "ez", "NUNEZ"},
                    SpellingRow{"combining_mark", "Ha\xCC\x80", "HA"},
                    SpellingRow{"spaces_collapse", "  ANNA   MARIA ", "ANNA MARIA"},
                    SpellingRow{"thai_script", "\xE0\xB8\xAA\xE0\xB8\xA1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Takes untidy input through to a saved record: padding, lower case, blanks and a repeated phone
// number. Each expectation below shows how result() settles one of them, while fields that were
// not edited, such as the birth date, carry over from the seed.
TEST(ProfileEditorModel, SavesTheRecordInTheSpellingTheFormsWant) {
    PassportProfile record = seedProfile();
    // The phone list is held through a shared pointer to a const vector, so copies of a record can
    // share one list. Changing the phones means building a new list, not altering this one.
    record.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+66 1"});
    ProfileEditorModel model(record);
    model.setText(F::lastName, "  kesslow   orr ");
    model.setText(F::firstName, "M\xC3\xBCller");  // a warning only: kept as written, in capitals
    model.setText(F::passportNo, " kt5092715 ");
    // A lone space counts as empty after trimming. The issue date is optional, so this gives an
    // absent date rather than a date error.
    model.setText(F::dateOfIssue, " ");
    model.setText(F::placeOfBirth, "");
    model.setText(F::dateOfExpiry, "2036-01-31");
    // Starting from "+66 1", the first call adds "+66 2" without its padding. The blank one and
    // the repeat of "+66 1" leave no trace in the saved list, which ends with two entries.
    model.addPhone("  +66 2  ");
    model.addPhone("");
    model.addPhone("+66 1");
    model.setText(F::occupation, " ENGINEER ");
    model.setText(F::email, " m.kesslow@example.org ");
    model.setText(F::cityOfResidence, "");
    auto saved = model.result(kToday);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, "seed-1");
    EXPECT_EQ(saved->lastName, "KESSLOW ORR");
    // Capitals reach beyond ASCII: the bytes C3 BC for ü become C3 9C for Ü. The name is not
    // swapped for the MUELLER that the warning suggests.
    EXPECT_EQ(saved->firstName, "M\xC3\x9CLLER");
    EXPECT_EQ(saved->passportNo, "KT5092715");
    EXPECT_FALSE(saved->dateOfIssue.has_value());
    EXPECT_FALSE(saved->placeOfBirth.has_value());
    EXPECT_EQ(saved->dateOfExpiry, "2036-01-31");
    EXPECT_EQ(saved->dateOfBirth, "1968-03-22");
    EXPECT_EQ(saved->nationality, "CHINESE") << "stored as the reader and the seed store it";
    EXPECT_FALSE(saved->countryOfResidence.has_value()) << "the residence follows the nationality";
    EXPECT_EQ(saved->gender, "Female");
    EXPECT_EQ(saved->phones(), (std::vector<std::string>{"+66 1", "+66 2"}));
    EXPECT_EQ(saved->occupation, "ENGINEER");
    EXPECT_EQ(saved->email, "m.kesslow@example.org");
    EXPECT_FALSE(saved->cityOfResidence.has_value()) << "left empty: absent";
    // The record handed in is untouched: records never change.
    EXPECT_EQ(record.lastName, "KESSLOW");
    EXPECT_EQ(record.phones(), std::vector<std::string>{"+66 1"});
}

// Shows which fields a record cannot do without. The given names, issue date and e-mail may stay
// empty, so filling the seven refused fields is enough to save.
TEST(ProfileEditorModel, ANewProfileStartsEmptyAndRefusedUntilFilled) {
    ProfileEditorModel model;
    EXPECT_TRUE(model.isNew());
    EXPECT_FALSE(model.result(kToday));
    std::vector<ProfileField> refused;
    // The residence is not in this list although it follows the nationality: with both empty, just
    // the nationality is reported. Contrast the ZZZ row above, where an unknown code is reported
    // for both.
    for (const auto& m : model.check(kToday)) refused.push_back(m.field);
    EXPECT_EQ(refused, (std::vector<ProfileField>{F::lastName, F::passportNo, F::nationality, F::issuingCountry,
                                                  F::gender, F::dateOfBirth, F::dateOfExpiry}));
    model.setText(F::lastName, "LIND");
    model.setText(F::passportNo, "E7654321");
    model.setText(F::nationality, "SWE");
    model.setText(F::issuingCountry, "SWE");
    model.setText(F::gender, "Male");
    model.setText(F::dateOfBirth, "1990-05-01");
    model.setText(F::dateOfExpiry, "2030-05-01");
    auto saved = model.result(kToday);
    ASSERT_TRUE(saved);
    // The model does not make up an id for a new record. The repository's add() is what gives one.
    EXPECT_TRUE(saved->id.empty());
    EXPECT_EQ(saved->lastName, "LIND");
    EXPECT_EQ(saved->firstName, "");
}

// Opening a record turns what is stored into the code the picker uses, whichever form it was
// stored in.
TEST(ProfileEditorModel, StoredCountriesOpenAsTheirCodes) {
    struct Row {
        const char* name;
        std::string stored, shown;
    };
    // Trailing fillers are cut, so "D<<" opens as "D", and both nationality words and country
    // names resolve. A word with no match passes through as it stands instead of being blanked,
    // which leaves the old value in view.
    const std::vector<Row> rows{{"code", "THA", "THA"},
                                {"code_with_fillers", "D<<", "D"},
                                {"nationality_word", "GERMAN", "D"},
                                {"country_name", "Thailand", "THA"},
                                {"unknown_word_is_kept_to_be_chosen_again", "MARTIAN", "MARTIAN"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PassportProfile p = seedProfile();
        p.nationality = row.stored;
        p.issuingCountry = row.stored;
        ProfileEditorModel model(p);
        EXPECT_EQ(model.text(F::nationality), row.shown);
        EXPECT_EQ(model.text(F::issuingCountry), row.shown);
        // The seed has no residence of its own, so the field shows the nationality's code here,
        // already converted.
        EXPECT_EQ(model.text(F::countryOfResidence), row.shown);
    }
}

TEST(ProfileEditorModel, ResidenceFollowsTheNationalityUntilChosen) {
    ProfileEditorModel model(seedProfile());
    EXPECT_EQ(model.text(F::countryOfResidence), "CHN");
    model.setText(F::nationality, "SWE");
    EXPECT_EQ(model.text(F::countryOfResidence), "SWE");
    // An explicit choice cuts the link, so the change to NOR on the next line must not reach the
    // residence.
    model.setText(F::countryOfResidence, "THA");
    model.setText(F::nationality, "NOR");
    EXPECT_EQ(model.text(F::countryOfResidence), "THA");
    // Cleared, it follows again.
    model.setText(F::countryOfResidence, "");
    model.setText(F::nationality, "DNK");
    EXPECT_EQ(model.text(F::countryOfResidence), "DNK");
}

// The picker gives a code; the record keeps the nationality as a word, as the reader, the seed
// and the form maps have it, and opens again as the same code.
TEST(ProfileEditorModel, NationalityIsStoredAsItsWordAndOpensAsItsCode) {
    struct Row {
        const char* name;
        const char* picked;
        const char* stored;
    };
    // A word is stored only if it leads back to the same code. COD shares its word with another
    // country, so saving the word would lose which one was picked; the code is stored instead.
    const std::vector<Row> rows{
        {"china", "CHN", "CHINESE"},
        {"germany_one_letter", "D", "GERMAN"},
        {"british_national_overseas", "GBN", "BRITISH NATIONAL (OVERSEAS)"},
        {"stateless", "XXA", "STATELESS"},
        {"word_two_countries_share_keeps_the_code", "COD", "COD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileEditorModel model(seedProfile());
        model.setText(F::nationality, row.picked);
        auto saved = model.result(kToday);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->nationality, row.stored);
        EXPECT_EQ(saved->issuingCountry, "CHN") << "the issuing country stays a code";
        // Closes the loop: D is saved as GERMAN, opens as D, and is saved as GERMAN again. Without
        // this, opening and saving a record unedited could change it.
        ProfileEditorModel reopened(*saved);
        EXPECT_EQ(reopened.text(F::nationality), row.picked);
        EXPECT_EQ(reopened.result(kToday)->nationality, row.stored) << "saved again unchanged";
    }
}

// The residence counts as chosen from the start here, because the record holds one that differs
// from its nationality.
TEST(ProfileEditorModel, AResidenceOfItsOwnIsStoredAndKept) {
    PassportProfile record = seedProfile();
    record.countryOfResidence = "THA";
    ProfileEditorModel model(record);
    EXPECT_EQ(model.text(F::countryOfResidence), "THA");
    model.setText(F::nationality, "SWE");
    EXPECT_EQ(model.text(F::countryOfResidence), "THA") << "a residence of its own does not follow";
    auto saved = model.result(kToday);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->countryOfResidence, std::optional<std::string>("THA"));
    EXPECT_EQ(saved->nationality, "SWEDISH");

    // Set to the nationality, it is stored as absent: it follows the nationality again.
    model.setText(F::countryOfResidence, "SWE");
    EXPECT_FALSE(model.result(kToday)->countryOfResidence.has_value());

    // Chosen in the editor for a record that had none.
    ProfileEditorModel fresh(seedProfile());
    fresh.setText(F::countryOfResidence, "JPN");
    EXPECT_EQ(fresh.result(kToday)->countryOfResidence, std::optional<std::string>("JPN"));
}

TEST(ProfileEditorModel, PhonesAreAddedRemovedAndReordered) {
    ProfileEditorModel model(seedProfile());
    model.addPhone("1");
    model.addPhone("2");
    model.addPhone("3");
    // Takes the entry at the first index out and puts it back at the second; it is not a swap.
    // From 1, 2, 3 this gives 3, 1, 2, where a swap would give 3, 2, 1.
    model.movePhone(2, 0);
    EXPECT_EQ(model.phones(), (std::vector<std::string>{"3", "1", "2"}));
    model.movePhone(0, 2);
    EXPECT_EQ(model.phones(), (std::vector<std::string>{"1", "2", "3"}));
    model.movePhone(1, 7);  // out of range: nothing moves
    // Indexes count from zero, so this drops "2". Index 9 on the next line is past the end and is
    // ignored.
    model.removePhone(1);
    model.removePhone(9);
    EXPECT_EQ(model.phones(), (std::vector<std::string>{"1", "3"}));
    model.setPhone(1, "4");
    EXPECT_EQ(model.result(kToday)->phones(), (std::vector<std::string>{"1", "4"}));
}
