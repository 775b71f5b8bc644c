/*
 * Runs texts of a passport page through parseFromText and compares the resulting profile field by
 * field. Each Row names a case, gives its text and lists in an Expect just the fields that differ
 * from the fallbacks; one test body serves both lists of rows. Two plain tests follow: one with
 * bytes that are not UTF-8, one for the check digits that decide whether a number or date of the
 * machine-readable zone is used. Both calls of the parser get the same kToday, so no result hangs
 * on the clock.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

#include "core/mrz_check.h"
#include "features/profiles/passport_parser.h"

using namespace pelmora;
using namespace std::chrono;

namespace {

// 15 APR 2034 lies after this day, so the row that prints it takes 12 JAN 2001 as the date of
// birth. The zone's two-digit birth years are settled by it too: 58 is 1958, because 2058 has not
// come yet, and 20 is 2020.
constexpr year_month_day kToday{year(2026), month(12), day(15)};

// Starts out as what an empty text gives, so a row with {} says that nothing was recognised. Rows
// set members by name, and C++20 wants those names in the order of declaration, so reordering the
// members breaks the rows. Some fallbacks look like real values: a Female in a result may have
// been read or fallen back to.
struct Expect {
    std::string passportNo = "";
    std::string issuingCountry = "CHN";
    std::string nationality = "UNKNOWN";
    std::string firstName = "UNKNOWN";
    std::string lastName = "UNKNOWN";
    std::string gender = "Female";
    std::string dateOfBirth = "";
    // An expiry whose check digit fails also ends here: 300407 sums to 21+0+0+28+0+7 = 56 and
    // needs the digit 6, so the row that has 7 there expects this date.
    std::string dateOfExpiry = "2035-04-07";  // the default of a record without one
};

struct Row {
    // Becomes the last part of the test's name, so it must be unique within its list and hold only
    // letters, digits and underscores.
    std::string name;
    std::string text;
    Expect expect;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside Row. Without it a
// parameter is printed as raw bytes, which include addresses and differ from run to run.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class ParseFromText : public ::testing::TestWithParam<Row> {};

TEST_P(ParseFromText, Fields) {
    const auto& r = GetParam();
    auto p = parseFromText(r.text, kToday);
    // The parser hands out no id, whatever the text.
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.passportNo, r.expect.passportNo);
    EXPECT_EQ(p.issuingCountry, r.expect.issuingCountry);
    EXPECT_EQ(p.nationality, r.expect.nationality);
    EXPECT_EQ(p.firstName, r.expect.firstName);
    EXPECT_EQ(p.lastName, r.expect.lastName);
    EXPECT_EQ(p.gender, r.expect.gender);
    EXPECT_EQ(p.dateOfBirth, r.expect.dateOfBirth);
    EXPECT_EQ(p.dateOfExpiry, r.expect.dateOfExpiry);
    EXPECT_TRUE(p.phones().empty());
    // These two stay unset even where the text says DATE OF ISSUE 08 APR 2025; this entry point
    // does not fill them.
    EXPECT_FALSE(p.placeOfBirth.has_value());
    EXPECT_FALSE(p.dateOfIssue.has_value());
}

// Line 2 of a TD3 MRZ with valid check digits: number E12345678, nationality CHN, born 1995-10-25, M.
const std::string kLine2Chn = "E123456782CHN9510250M3004076<<<<<<<<<<<<<<06";

// In a first line that starts with P and has at least five characters, cells 3 to 5 are the issuer
// and the names follow; otherwise the whole line counts as names. So "I<UTOERIKSSON<<ANNA" gives
// the surname "I UTOERIKSSON", and "P<<X" gives P and X. "<<" parts surname from given names;
// without it the first piece is the surname. A lone sex letter needs text on both sides: "SEX M X"
// is Male, while "SEX M" falls back to Female, and F wins over M when both stand there.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseFromText,
    ::testing::Values(
        Row{"EmptyTextGivesFallbacks", "", {}},
        Row{"WhitespaceOnlyGivesFallbacks", "  \n\t\n   ", {}},
        Row{"StandardFirstLine",
            "P<CHNKESSLOW<<MARIVEN<<<<<<<<",
            {.issuingCountry = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW"}},
        Row{"GivenNamesSplitBySingleFiller",
            "P<CHNKESSLOW<<MARIVEN<ANNA<<<<<",
            {.firstName = "MARIVEN ANNA", .lastName = "KESSLOW"}},
        Row{"OtherIssuerIsRead",
            "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
            {.issuingCountry = "UTO", .firstName = "ANNA MARIA", .lastName = "ERIKSSON"}},
        Row{"SingleWordNameIsUnknown", "P<CHNKESSLOW<<<<<<<<<<", {}},
        Row{"NamePartWithoutDoubleFillerSplitsAtEveryFiller",
            "P<<<<KESSLOW<MARIVEN<ANNA",
            {.issuingCountry = "<<<", .firstName = "MARIVEN ANNA", .lastName = "KESSLOW"}},
        Row{"FirstLineNotStartingWithPGivesChn",
            "I<UTOERIKSSON<<ANNA<<<<",
            {.issuingCountry = "CHN", .firstName = "ANNA", .lastName = "I UTOERIKSSON"}},
        Row{"FirstLineShorterThanFiveGivesChn", "P<<X", {.firstName = "X", .lastName = "P"}},
        Row{"LowerCaseTextIsUpperCased",
            "p<chnkesslow<<mariven<<<\nnationality: chinese\n5 nov 1990",
            {.nationality = "CHINESE", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .dateOfBirth = "1990-11-05"}},
        Row{"OneMrzLineGivesNoMrzNationality",
            "P<UTOERIKSSON<<ANNA<<<<",
            {.issuingCountry = "UTO", .firstName = "ANNA", .lastName = "ERIKSSON"}},
        Row{"ShortSecondLineGivesNoMrzNationality",
            "P<UTOERIKSSON<<ANNA<<<<\nL898<<UTO<<",
            {.issuingCountry = "UTO", .firstName = "ANNA", .lastName = "ERIKSSON"}},
        Row{"MrzNationality",
            "P<UTOERIKSSON<<ANNA<<<<\nL898902C36UTO7408122F1204159ZE184226B<<<<<10",
            {.passportNo = "L898902C3", .issuingCountry = "UTO", .nationality = "UTO", .firstName = "ANNA",
             .lastName = "ERIKSSON", .dateOfBirth = "1974-08-12", .dateOfExpiry = "2012-04-15"}},
        Row{"NationalityLabelWithValue",
            "NATIONALITY: CHINESE",
            {.nationality = "CHINESE"}},
        Row{"NationalityLabelAloneContinues",
            "NATIONALITY\nTHAI\nSomething/CHINESE",
            {.nationality = "CHINESE"}},
        Row{"NationalityTranslatedLabelBeforeLabel",
            "NATIONALITE/NATIONALITY THAI",
            {.nationality = "THAI"}},
        Row{"NationalityTranslatedLabelJoinedBySlash",
            "NATIONALITÉ/ NATIONALITY",
            {.nationality = "NATIONALITÉ/"}},
        Row{"WordsBeatMrzNationality",
            "P<CHNKESSLOW<<MARIVEN<<<\n" + kLine2Chn + "\nNATIONALITY CHINESE",
            {.passportNo = "E12345678", .nationality = "CHINESE", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "1995-10-25", .dateOfExpiry = "2030-04-07"}},
        Row{"LineEndingWithChinese", "中国 CHINESE", {.nationality = "CHINESE"}},
        Row{"FreeStandingPassportNumber", "NO. E12345678 ISSUED", {.passportNo = "E12345678"}},
        Row{"TwoLetterPassportNumber", "KT5092714", {.passportNo = "KT5092714"}},
        Row{"GluedPassportNumberDoesNotMatch", "XE123456789", {}},
        Row{"SexFemaleWord", "SEX FEMALE AND MORE", {.gender = "Female"}},
        Row{"SexMaleWord", "SEX MALE AND MORE", {.gender = "Male"}},
        Row{"SexMLetter", "SEX M X", {.gender = "Male"}},
        Row{"SexFAndMGivesFemale", "A M B F C", {.gender = "Female"}},
        Row{"SexLetterAtEdgeNotRecognised", "SEX M", {.gender = "Female"}},
        Row{"DateWithSpaces", "BORN 5 NOV 1990", {.dateOfBirth = "1990-11-05"}},
        Row{"DateGlued", "BORN 5NOV1990", {.dateOfBirth = "1990-11-05"}},
        Row{"DateTwoDigitDay", "12 JAN 2001", {.dateOfBirth = "2001-01-12"}},
        Row{"DateYearOutOfRange", "12 JAN 1890", {}},
        Row{"FirstDateIsTaken", "12 JAN 2001\n13 OCT 2016", {.dateOfBirth = "2001-01-12"}},
        Row{"ADateAfterTodayIsNoDateOfBirth", "15 APR 2034\n12 JAN 2001", {.dateOfBirth = "2001-01-12"}},
        // Found by fuzzing: "0NOV1990" gave the birth date 1990-11-00.
        Row{"DaysTheMonthLacksAreSkipped", "0NOV1990 31 FEB 2001 99 MAR 1999\n29 FEB 2000", {.dateOfBirth = "2000-02-29"}},
        Row{"NoRealDayGivesNoDate", "0 NOV 1990 29 FEB 2001", {}}),
    [](const auto& info) { return info.param.name; });

// The mended rules, each with the case the plain rules got wrong and one they already got right.
INSTANTIATE_TEST_SUITE_P(
    Mends, ParseFromText,
    ::testing::Values(
        Row{"BilingualLabelAloneIsNoNationality",
            "NATIONALITY / 国籍\nCHINESE",
            {.nationality = "CHINESE"}},
        Row{"BilingualLabelFallsBackToMrz",
            "NATIONALITY/国籍\nTHAI\nP<THAKESSLOW<<MARIVEN<<<\nTV87921744THA5802184F2610139<<<<<<<<<<<<<<02",
            {.passportNo = "TV8792174", .issuingCountry = "THA", .nationality = "THA", .firstName = "MARIVEN",
             .lastName = "KESSLOW", .gender = "Female", .dateOfBirth = "1958-02-18", .dateOfExpiry = "2026-10-13"}},
        Row{"MultiPartSurname",
            "P<NLDVAN<DER<BERG<<LAN<<<<<<<<",
            {.issuingCountry = "NLD", .firstName = "LAN", .lastName = "VAN DER BERG"}},
        Row{"MultiPartSurnameAndGivenNames",
            "P<THAGARCIA<LOPEZ<<SITI<NURHALIZA<<<<<<<<<<<",
            {.issuingCountry = "THA", .firstName = "SITI NURHALIZA", .lastName = "GARCIA LOPEZ"}},
        Row{"BilingualBirthDateBeforeIssueDate",
            "25 10月 /OCT 1995\n08 4月 /APR 2025",
            {.dateOfBirth = "1995-10-25"}},
        Row{"MrzBirthDateBeatsIssueDate",
            "DATE OF ISSUE 08 APR 2025\nP<CHNKESSLOW<<MARIVEN<<<\n" + kLine2Chn,
            {.passportNo = "E12345678", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "1995-10-25", .dateOfExpiry = "2030-04-07"}},
        Row{"MrzBirthDateWithFailingCheckIsIgnored",
            "DATE OF ISSUE 08 APR 2025\nP<CHNKESSLOW<<MARIVEN<<<\nE123456782CHN9510251M3004076<<<<<<<<<<<<<<06",
            {.passportNo = "E12345678", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "2025-04-08", .dateOfExpiry = "2030-04-07"}},
        Row{"MrzBirthDateCenturyIsInThePast",
            "P<CHNKESSLOW<<MARIVEN<<<\nE123456782CHN2001012M3004076<<<<<<<<<<<<<<02",
            {.passportNo = "E12345678", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "2020-01-01", .dateOfExpiry = "2030-04-07"}},
        Row{"VisualPassportNumberBeatsMrz",
            "G98765432\nP<CHNKESSLOW<<MARIVEN<<<\n" + kLine2Chn,
            {.passportNo = "G98765432", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "1995-10-25", .dateOfExpiry = "2030-04-07"}},
        Row{"MrzPassportNumberWithFailingCheckIsIgnored",
            "P<CHNKESSLOW<<MARIVEN<<<\nE123456783CHN9510250M3004076<<<<<<<<<<<<<<06",
            {.nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW", .gender = "Male",
             .dateOfBirth = "1995-10-25", .dateOfExpiry = "2030-04-07"}},
        Row{"VisualSexBeatsMrz",
            "SEX F X\nP<CHNKESSLOW<<MARIVEN<<<\n" + kLine2Chn,
            {.passportNo = "E12345678", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Female", .dateOfBirth = "1995-10-25", .dateOfExpiry = "2030-04-07"}},
        Row{"MrzExpiryWithFailingCheckIsIgnored",
            "P<CHNKESSLOW<<MARIVEN<<<\nE123456782CHN9510250M3004077<<<<<<<<<<<<<<06",
            {.passportNo = "E12345678", .nationality = "CHN", .firstName = "MARIVEN", .lastName = "KESSLOW",
             .gender = "Male", .dateOfBirth = "1995-10-25"}},
        Row{"MrzSexOnMisalignedLineIsIgnored",
            "P<CHNKESSLOW<<MARIVEN<<<\nE12345678CHN9510250M3004076<<<<<<<<<<<<<<06",
            {.nationality = "HN9", .firstName = "MARIVEN", .lastName = "KESSLOW"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

// Found by fuzzing: bytes that are not UTF-8 came through into the profile's fields.
TEST(ParseFromTextInput, BytesThatAreNotUtf8NeverReachTheFields) {
    using namespace std::string_literals;
    // FF, FE and C0 never occur in UTF-8, C3 lacks the byte that must follow it, and E2 82 is a
    // three-byte character cut short by the NUL. The s suffix keeps the literal's length; a plain
    // "\0" would add an empty string and the NUL would be lost.
    const std::string text = "P<UTO\xff\xfe<<A\xc3\n\xe2\x82"s + "\0"s + "M 12 JAN 2001\xc0"s;
    auto p = parseFromText(text, kToday);
    // The length is passed, so g_utf8_validate looks at the whole string and also refuses a NUL
    // inside it, instead of stopping there.
    for (const auto* field : {&p.passportNo, &p.issuingCountry, &p.nationality, &p.firstName, &p.lastName,
                              &p.gender, &p.dateOfBirth})
        EXPECT_TRUE(g_utf8_validate(field->data(), static_cast<gssize>(field->size()), nullptr)) << *field;
    // Bad bytes must not cost the good text beside them: the issuer stands right before FF, and
    // the year right before C0.
    EXPECT_EQ(p.issuingCountry, "UTO");
    EXPECT_EQ(p.dateOfBirth, "2001-01-12");
}

// Weights 7, 3, 1 repeat over the cells, A counts 10 up to Z 35, '<' counts 0, and the last digit
// of the sum is the check digit. 740812 gives 49+12+0+56+3+2 = 122, so 2, and the digit 3 further
// down is refused.
TEST(MrzCheckDigit, IcaoExamples) {
    EXPECT_EQ(mrz::checkDigit("L898902C3"), 6);
    EXPECT_EQ(mrz::checkDigit("740812"), 2);
    EXPECT_EQ(mrz::checkDigit("120415"), 9);
    EXPECT_TRUE(mrz::checks("ZE184226B<<<<<", '1'));
    EXPECT_FALSE(mrz::checks("740812", '3'));
    // A lower-case letter has no value in the zone, so there is no digit at all rather than one
    // computed as if it were 0.
    EXPECT_FALSE(mrz::checkDigit("74a812").has_value());
}
