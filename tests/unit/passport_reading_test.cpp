/*
 * Feeds passport texts to readPassportText and checks, for each field, both the value and where it
 * came from. Many rows are put together from shared pieces: a name line, a data line, and the map
 * of fields that the pair gives once its check digits hold. with() and without() turn such a map
 * into the row's expectation, so a row spells out just what its text changes. The test body then
 * walks kFields and expects whatever the row leaves out to be not found and empty. The fixed
 * kToday settles which printed dates lie in the past.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "features/profiles/passport_parser.h"
#include "support/profile_fields.h"

using namespace pelmora;
using namespace std::chrono;

namespace {

// Passed in so that the clock cannot change a result. 07 APR 2028 lies after this day, so in the
// row that prints it above 27 JAN 2003 the latter is the date of birth; 5 APR 2047 alone gives
// none. It also settles the century of the zone's birth years: 56 means 1956, since 2056 has not
// come, while 15 means 2015. If it is moved, go through the rows with printed dates again, because
// some of those dates may change sides.
constexpr year_month_day kToday{year(2026), month(12), day(15)};
// The source of a value the proven zone vouches for. The name line has no check digit of its own,
// so a proven data line is not enough for it. A digit in the surname (KESSL0W) leaves both names
// not found and the issuer merely Printed. An issuer that is not known (ZZZ) leaves the names
// Printed and both country fields not found.
constexpr auto Mrz = FieldSource::Mrz;
// Not only text outside the zone: values read from a zone whose check digits do not hold carry
// this source too. With a 7 for the last digit of kChn2 the same eight values come out as in
// kChnProven, each marked Printed, so whoever uses the result can tell that nothing confirmed
// them.
constexpr auto Printed = FieldSource::PrintedPage;

// What one field must come out as. Rows write it as a pair in braces, and both halves must be
// there: with the value alone it would still compile, and the source would silently be the
// enumeration's zero value. A field expected not to be found gets no entry at all.
struct Found {
    std::string value;
    FieldSource source;
};

// Filled by position, so the order of the members is part of how every row is written. The name
// and the text are both strings: swapped, they would still compile.
struct ReadingRow {
    std::string name;
    // The order of the lines carries meaning. BEIJING between the date of birth and the date of
    // issue is taken as the place of birth; the same word above the date of birth is not. A '?'
    // stands for a glyph the recogniser left open, and a value with one in it is not passed on:
    // BE?ING under its label gives no place.
    std::string text;
    // Speaks for the data line as a whole, not for each field. It stays true when the number has
    // open cells that can still fit its check digits, and when the nationality has one, since no
    // check digit covers the nationality; just that field is then lost. An open cell in the expiry
    // (14070?9) makes it false, and what remains is Printed.
    bool mrzProven;
    // The list is complete, so a row also tests that nothing more is found. NoLabelNoValue expects
    // plain kChnProven, which means that neither BANGKOK nor 21 AUG 2017 may turn up as place or
    // date of issue.
    std::map<std::string, Found> found;  // every other field: not found, empty
};

// Must stay in ReadingRow's namespace for GoogleTest to find it. It keeps the printed parameter
// down to the case's name, the same in each run, instead of a dump of the object's bytes.
void PrintTo(const ReadingRow& r, std::ostream* os) { *os << r.name; }

// The keys of the result's sources, which are also the names test::profileField is asked for. The
// test compares the number of sources with the length of this list, so a field added to the
// reading fails every row until it is named here, and cannot go untested unnoticed.
const std::vector<std::string> kFields = {"passportNo", "lastName",    "firstName",    "nationality",  "issuingCountry",
                                          "gender",     "dateOfBirth", "dateOfExpiry", "placeOfBirth", "dateOfIssue"};

class ReadPassportText : public testing::TestWithParam<ReadingRow> {};

// Checks the flag first, then each field's source and value together. A right value with the wrong
// source fails just as a wrong value does, because the source tells whether check digits stand
// behind it.
TEST_P(ReadPassportText, FieldsAndSources) {
    const auto& row = GetParam();
    auto r = readPassportText(row.text, kToday);
    EXPECT_EQ(r.mrzProven, row.mrzProven);
    // A field that was not found must still have its entry in sources, marked NotFound. Together
    // with the presence check in the loop this makes the keys exactly those of kFields, none
    // missing and none extra.
    EXPECT_EQ(r.sources.size(), kFields.size());
    for (const auto& field : kFields) {
        // Ten fields share the same checks below, so without this a failure would not say which
        // one it was about.
        SCOPED_TRACE(field);
        // Keys are looked up from kFields, never the other way round. A misspelt key in a row is
        // therefore not reported by itself: the field it was meant for is simply expected not to
        // be found.
        auto want = row.found.count(field) ? row.found.at(field) : Found{"", FieldSource::NotFound};
        // ASSERT rather than EXPECT: the at() below would throw on a missing key, so the test ends
        // here with the field's name instead.
        ASSERT_TRUE(r.sources.count(field));
        EXPECT_EQ(fieldSourceName(r.sources.at(field)), fieldSourceName(want.source));
        // For a field not found the wanted value is the empty string, so no guess or fallback may
        // be left in the profile beside a NotFound source.
        EXPECT_EQ(test::profileField(r.profile, field), want.value);
    }
}

// The surname ends at "<<". The two names are judged apart where a glyph was left open: MARIV?N
// loses just the first name, KESS?OW just the surname, and everything else stays proven.
const std::string kChn1 = "P<CHNKESSLOW<<MARIVEN<<<<<<<<<<<<<<<<<<<<<<<";
// A valid data line of 44 cells. The birth date 951025 gives 63+15+1+0+6+5 = 90, so its digit is
// 0; the expiry 300407 gives 56, so 6. The last digit covers the number, both dates, their check
// digits and the cells after them: the sum is 336, so 6 again. Rows cut this line with substr(0,
// 43) to replace the last digit and with substr(10) to replace the number, so neither its length
// nor the place of a cell may change.
const std::string kChn2 = "E123456782CHN9510250M3004076<<<<<<<<<<<<<<<6";
// Born 25 October 2015, with the check digit 4 from 7+15+1+0+6+5 = 34. The late birth makes a
// point the 1995 line cannot. 23 OCT 2019 is two digits off this birth date but late enough to be
// a date of issue, so it rivals 08 APR 2020 and neither is taken. Beside a birth in 1995, 23 OCT
// 1997 is too early for an issue and counts as the birth date misread.
const std::string kChnBornIn2015 = "E123456782CHN1510254M3004076<<<<<<<<<<<<<<<4";
// For "23 24 FEB 2019", where 24 is the month's number 2 with its sign read as a 4. Taken as a
// day, 24 would fall a day after the expiry's anniversary and look like an issue; the expected
// date is 23 February 2019, exactly ten years before. "07 08 APR 2020" beside kChn2 gives nothing,
// since 08 does not begin with April's 4.
const std::string kChnFebruary2 = "E123456782CHN9510250M2902234<<<<<<<<<<<<<<<6";  // ends 23 February 2029
// For a month whose number is 1. In "16 11 JAN 2020" the 11 could be a 1 with a stray digit, but
// it is November's number, so the date is dropped; "07 49 APR 2020" beside kChn2 stands, because
// no month is 49. The day 16 also serves letters read for digits: "l6 JAM 2020" is 16 January, on
// the anniversary, while "l7 JAN 2020", the day after, and "Al6", inside a word, are no days.
const std::string kChnJanuary2 = "E123456782CHN9510250M3001167<<<<<<<<<<<<<<<8";  // ends 16 January 2030
// August is the month whose number, 8, can come out as the letter B: "07 BF (AUG 2020" must still
// give 7 August 2020, ten years before this expiry.
const std::string kChnAugust2 = "E123456782CHN9510250M3008074<<<<<<<<<<<<<<<8";  // ends 7 August 2030
// Makes "O24 APR 2020" readable in two ways: as 02, April's 4 and APR, or as 24 April. The first
// falls on this expiry's anniversary and is the issue; the second comes from the same glyphs and
// is no rival. A separate 25 APR 2020 on a line of its own is one, and then no date of issue is
// found.
const std::string kChnApril2nd2 = "E123456782CHN9510250M3004021<<<<<<<<<<<<<<<6";  // ends 2 April 2030
// The issuer fills one cell of its three, so the "<<" after D is padding and not yet the end of a
// surname; the names begin at the sixth cell.
const std::string kDeu1 = "P<D<<MUSTERMANN<<ERIKA<<<<<<<<<<<<<<<<<<<<<<";
// The number has letters inside: C01X00T47 sums to 84+0+1+231+0+0+203+12+7 = 538, which gives the
// 8 after it. The expiry, 28 February 2027, serves the row with "28 PE8 2017", where FEB has lost
// its F to a P and its B to an 8, and the date is still accepted ten years before the expiry.
const std::string kDeu2 = "C01X00T478D<<6408125F2702283<<<<<<<<<<<<<<<4";

// Country codes come out without their padding, so D<< is expected as D and is not turned into a
// three-letter code.
const std::map<std::string, Found> kDeuProven = {
    {"passportNo", {"C01X00T47", Mrz}},   {"lastName", {"MUSTERMANN", Mrz}}, {"firstName", {"ERIKA", Mrz}},
    {"nationality", {"D", Mrz}},          {"issuingCountry", {"D", Mrz}},    {"gender", {"Female", Mrz}},
    {"dateOfBirth", {"1964-08-12", Mrz}}, {"dateOfExpiry", {"2027-02-28", Mrz}}};

// Surname and given name are the same word, so rows on this pair cannot show the two being
// swapped; the rows on the other pairs do.
const std::string kHrv1 = "P<HRVSPECIMEN<<SPECIMEN<<<<<<<<<<<<<<<<<<<<<";
const std::string kHrv2 = "0070070071HRV8212258F1407019<<<<<<<<<<<<<<06";

// This passport ran out in 2014, long before kToday. An expiry in the past is still a proven
// value: the reading reports what the page says and does not judge whether the passport is valid.
const std::map<std::string, Found> kHrvProven = {
    {"passportNo", {"007007007", Mrz}},    {"lastName", {"SPECIMEN", Mrz}},     {"firstName", {"SPECIMEN", Mrz}},
    {"nationality", {"HRV", Mrz}},         {"issuingCountry", {"HRV", Mrz}},    {"gender", {"Female", Mrz}},
    {"dateOfBirth", {"1982-12-25", Mrz}},  {"dateOfExpiry", {"2014-07-01", Mrz}}};

// A single '<' inside the given names becomes a space, so they are expected as one value, "MIN
// JUN".
const std::string kWang1 = "P<CHNWANG<<MIN<JUN<<<<<<<<<<<<<<<<<<<<<<<<<<";
// Ends 28 November 2034: both day and month number have two digits, which the rows on glued and
// damaged bilingual dates need. "2811 MOV 2024" splits into 28 and 11, the 11 agrees with a NOV
// that has one letter wrong, and the date is ten years before the expiry. "2810 MOV 2024"
// contradicts itself and is dropped. "28 1 MOV 2024" passes, since 1 can be an 11 that lost a
// digit; "28 2 MOV 2024" cannot be.
const std::string kWang2 = "HZ69748211CHN5604160M3411285<<<<<<<<<<<<<<02";

// The two dates need opposite centuries: a birth year of 56 goes back to 1956, while the expiry's
// 34 is 2034, ahead of kToday.
const std::map<std::string, Found> kWangProven = {
    {"passportNo", {"HZ6974821", Mrz}},   {"lastName", {"WANG", Mrz}},          {"firstName", {"MIN JUN", Mrz}},
    {"nationality", {"CHN", Mrz}},        {"issuingCountry", {"CHN", Mrz}},     {"gender", {"Male", Mrz}},
    {"dateOfBirth", {"1956-04-16", Mrz}}, {"dateOfExpiry", {"2034-11-28", Mrz}}};

// kChn1 above a line 2 whose birth date and expiry are left open.
const std::map<std::string, Found> kChnOpenDates = {
    {"passportNo", {"E12345678", Printed}}, {"issuingCountry", {"CHN", Printed}}, {"nationality", {"CHN", Printed}},
    {"lastName", {"KESSLOW", Printed}}, {"firstName", {"MARIVEN", Printed}}};
// The zone holds no place of birth and no date of issue, so both are absent, and a row adds them
// only when the printed page gives them. An unlabelled date counts as the issue when it lies a
// usual number of whole years before this expiry, on the same day or the day after: 07 APR 2025
// and 08 APR 2020 do. 10 APR 2020 is off the day, and 07 APR 2022 would make eight years, so both
// are left out.
const std::map<std::string, Found> kChnProven = {
    {"passportNo", {"E12345678", Mrz}},    {"lastName", {"KESSLOW", Mrz}},      {"firstName", {"MARIVEN", Mrz}},
    {"nationality", {"CHN", Mrz}},         {"issuingCountry", {"CHN", Mrz}},    {"gender", {"Male", Mrz}},
    {"dateOfBirth", {"1995-10-25", Mrz}},  {"dateOfExpiry", {"2030-04-07", Mrz}}};

// kChn1/kChn2 read without proof: line 2 with a wrong composite check digit.
const std::map<std::string, Found> kChnUnproven = {
    {"passportNo", {"E12345678", Printed}},   {"lastName", {"KESSLOW", Printed}},
    {"firstName", {"MARIVEN", Printed}},      {"nationality", {"CHN", Printed}},
    {"issuingCountry", {"CHN", Printed}},     {"gender", {"Male", Printed}},
    {"dateOfBirth", {"1995-10-25", Printed}}, {"dateOfExpiry", {"2030-04-07", Printed}}};

// Replaces the entries that `changes` names and adds those the base lacks. The base is taken by
// value, so the shared constants stay as they are for the other rows.
std::map<std::string, Found> with(std::map<std::string, Found> base, const std::map<std::string, Found>& changes) {
    for (const auto& [k, v] : changes) base[k] = v;
    return base;
}
// Turns fields into ones expected not to be found. Erasing a name that is not in the map does
// nothing and says nothing, so a misspelt one leaves its field expected. It goes inside with()
// where a row both loses and changes fields: the open issuer HR? drops issuingCountry, and the
// names become Printed.
std::map<std::string, Found> without(std::map<std::string, Found> base, std::initializer_list<const char*> fields) {
    for (const auto* f : fields) base.erase(f);
    return base;
}

// Beside a proven zone, the further a date strays, the more must agree. One wrong month letter
// passes on the anniversary and the day after ("08 APX 2020"); a garbled month passes on the
// anniversary alone ("07 PUN 2020"), and not if its letters suggest another month ("07 AY 2020").
// A second date one digit off the issue is a misreading of it (09 for 08 APR 2020); two digits off
// (19) it is a rival, and then neither is taken. A label settles the matter without the expiry: 21
// AUG 2017 is no anniversary, yet counts under DATE OF ISSUE.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadPassportText,
    testing::Values(
        ReadingRow{"EmptyTextFindsNothing", "", false, {}},
        ReadingRow{"GarbageIsNotFoundNotGuessed", "P<XYZ8 5<<\u0e23 6\n8 5 \u0e23 6 \u0e2b\n<<\u0e23<<", false, {}},
        // No zone: an expiry printed first, or misread, is no date of birth.
        ReadingRow{"APrintedDateAfterTodayIsNoDateOfBirth", "5 APR 2047\nAPR 2017", false, {}},
        ReadingRow{"APrintedDateBeforeTodayIsTheDateOfBirth",
                   "07 APR 2028\n27 JAN 2003",
                   false,
                   {{"dateOfBirth", {"2003-01-27", Printed}}}},
        // Nor a date the page prints again whole years on, its birth date lost: an issue and its expiry.
        ReadingRow{"AnIssueBesideItsExpiryIsNoDateOfBirth", "11 MAR 2018\n11 MAR 2028", false, {}},
        ReadingRow{"AnIssueBesideItsExpiryTheDayBeforeIsNoDateOfBirth", "12 MAR 2018\n11 MAR 2023", false, {}},
        ReadingRow{"AnIssueBesideItsExpiryWithAGarbledMonthIsNoDateOfBirth", "21 DEC 2024\n21 ORC 2034", false, {}},
        ReadingRow{"TheDateOfBirthBeforeAnIssueAndItsExpiry", "21 NOV 1996\n11 MAR 2018\n11 MAR 2028", false,
                   {{"dateOfBirth", {"1996-11-21", Printed}}}},
        ReadingRow{"ProvenMrz", "REPUBLIC\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ProvenMrzBeatsPrintedMisreads",
                   "PASSPORT NO E99999999\nNATIONALITY CHINESE\nSEX F X\n1 JAN 1999\n" + kChn1 + "\n" + kChn2, true,
                   kChnProven},
        ReadingRow{"GermanyIsD", kDeu1 + "\n" + kDeu2, true, kDeuProven},
        ReadingRow{"WrongCompositeDigitProvesNothing",
                   kChn1 + "\n" + kChn2.substr(0, 43) + "7", false, kChnUnproven},
        ReadingRow{"MisreadNumberIsDropped",
                   kChn1 + "\n" + "E128456782" + kChn2.substr(10), false,
                   without(kChnUnproven, {"passportNo"})},
        ReadingRow{"NameLineWithDigitIsNotProven",
                   "P<CHNKESSL0W<<MARIVEN<<<<<<<<<<<<<<<<<<<<<<<\n" + kChn2, true,
                   with(without(kChnProven, {"lastName", "firstName"}), {{"issuingCountry", {"CHN", Printed}}})},
        // Both dates left open: the zone proves nothing, and the number followed by an open cell is
        // no printed number with its check digit run into it.
        ReadingRow{"AZoneLineIsNoPrintedNumber",
                   kChn1 + "\nEA12345676???95?0250M30?4076<<<<<<<<<<<<<<<6", false,
                   {{"passportNo", {"EA1234567", Printed}}, {"issuingCountry", {"CHN", Printed}},
                    {"lastName", {"KESSLOW", Printed}}, {"firstName", {"MARIVEN", Printed}}}},
        // A zone whose birth date and expiry are left open proves neither; a printed birth date
        // must fit the cells it is sure of.
        ReadingRow{"APrintedBirthDateTheZoneAllowsCounts",
                   "25 OCT 1995\n" + kChn1 + "\nE123456782CHN95?0250M30?4076<<<<<<<<<<<<<<<6", false,
                   with(kChnOpenDates, {{"dateOfBirth", {"1995-10-25", Printed}}})},
        ReadingRow{"APrintedDateTheZoneDeniesIsNoBirthDate",
                   "25 OCT 2020\n" + kChn1 + "\nE123456782CHN95?0250M30?4076<<<<<<<<<<<<<<<6", false,
                   kChnOpenDates},
        ReadingRow{"UnknownIssuerLeavesNamesToThePrintedRules",
                   "P<ZZZERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL898902C36ZZZ7408122F1204159ZE184226B<<<<<10", true,
                   {{"passportNo", {"L898902C3", Mrz}}, {"lastName", {"ERIKSSON", Printed}},
                    {"firstName", {"ANNA MARIA", Printed}}, {"gender", {"Female", Mrz}},
                    {"dateOfBirth", {"1974-08-12", Mrz}}, {"dateOfExpiry", {"2012-04-15", Mrz}}}},
        ReadingRow{"IcaoSpecimenIssuerIsKnown",
                   "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL898902C36UTO7408122F1204159ZE184226B<<<<<10", true,
                   {{"passportNo", {"L898902C3", Mrz}}, {"lastName", {"ERIKSSON", Mrz}},
                    {"firstName", {"ANNA MARIA", Mrz}}, {"nationality", {"UTO", Mrz}},
                    {"issuingCountry", {"UTO", Mrz}}, {"gender", {"Female", Mrz}},
                    {"dateOfBirth", {"1974-08-12", Mrz}}, {"dateOfExpiry", {"2012-04-15", Mrz}}}},
        ReadingRow{"PlaceOfBirthAndDateOfIssueUnderTheirLabels",
                   "PLACE OF BIRTH / \u51fa\u751f\u5730\u70b9\nSAN JOSE\nDATE OF ISSUE\n21 8\u6708 /AUG 2017\n" + kChn1 +
                       "\n" + kChn2,
                   true,
                   with(kChnProven, {{"placeOfBirth", {"SAN JOSE", Printed}}, {"dateOfIssue", {"2017-08-21", Printed}}})},
        ReadingRow{"ValuesAfterTheirLabelsOnOneLine",
                   "PLACE OF BIRTH: ISLE OF MAN\nDATE OF ISSUE 03.11.2019\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"ISLE OF MAN", Printed}}, {"dateOfIssue", {"2019-11-03", Printed}}})},
        ReadingRow{"MisreadLabelsAndMonthNumber",
                   "PIACE OF BIRTH / HE\nPENANG\nDATE OF LSSUE / RAHA\n25 4A /APR 2021\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"PENANG", Printed}}, {"dateOfIssue", {"2021-04-25", Printed}}})},
        ReadingRow{"TranslatedLabelsOnLinesOfTheirOwn",
                   "6. PLACE OF BIRTH/GEBURTSORT/\nLIEU DE NAISSANCE\nBERLIN\n7. DATE OF ISSUE/AUSSTELLUNGSDATUM/\n"
                   "DATE DE D\u00c9LIVRANCE\n22.02.2008\n" + kChn1 + "\n" + kChn2,
                   true,
                   with(kChnProven, {{"placeOfBirth", {"BERLIN", Printed}}, {"dateOfIssue", {"2008-02-22", Printed}}})},
        ReadingRow{"DateOfIssueBesideTheExpiryLabel",
                   "DATE OF EXPIRY   DATE OF ISSUE\n21 AUG 2027   21 AUG 2017\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2017-08-21", Printed}}})},
        ReadingRow{"BilingualDateWithoutItsSlash",
                   "DATE OF ISSUE / \u7b7e\u53d1\u65e5\u671f\n28 11 NOV 2024\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        // "21 8月 /AUG": the space between the day and the month's number lost.
        ReadingRow{"ADayGluedToTheMonthsNumberBeforeTheSlash", "DATE OF ISSUE\n218 /AUG 2017\n" + kChn1 + "\n" + kChn2,
                   true, with(kChnProven, {{"dateOfIssue", {"2017-08-21", Printed}}})},
        ReadingRow{"AGluedMonthNumberThatIsNotTheMonthsIsNoDate",
                   "DATE OF ISSUE\n219 /AUG 2017\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // "28 11 /NOV" with the space and the "/" lost: a two-digit month's number no stray digit makes.
        ReadingRow{"ADayGluedToATwoDigitMonthNumberWithoutTheSlash",
                   "DATE OF ISSUE\n2811 NOV 2024\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        ReadingRow{"AGluedTwoDigitNumberThatIsNotTheMonthsIsNoDate",
                   "DATE OF ISSUE\n2810 NOV 2024\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AnUnlabelledGluedDateWithOneLetterOfItsMonthMisread",
                   "16 4 /APR 1956\n2811 MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true,
                   with(kWangProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        ReadingRow{"AnUnlabelledGluedNumberThatIsNotTheMonthsIsNotFound",
                   "16 4 /APR 1956\n2810 MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true, kWangProven},
        // "28 11月 /NOV": the "月" read as a letter, the "/" lost or run into the month's first letter.
        ReadingRow{"AnUnlabelledBilingualDateWhoseSlashIsLost",
                   "16 4 /APR 1956\n28 11A MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true,
                   with(kWangProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        ReadingRow{"AnUnlabelledBilingualDateWhoseSlashRunsIntoTheMonth",
                   "16 4 /APR 1956\n28 11A4 AMOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true,
                   with(kWangProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        // "28 11月 /NOV", "07 4月 /APR": the "月" read as digits after the month's number.
        ReadingRow{"AnUnlabelledBilingualDateWhoseMonthSignCameOutAsDigits",
                   "16 4 /APR 1956\n28 1159 MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true,
                   with(kWangProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        ReadingRow{"AnUnlabelledBilingualDateOfAOneDigitMonthWhoseSignCameOutAsDigits",
                   "25 OCT 1995\n07 459 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"AnUnlabelledBilingualDateOfAOneDigitMonthWhoseSignCameOutAsOneDigit",
                   "25 OCT 1995\n07 49 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ATwoDigitNumberThatIsAnotherMonthsIsNotFound",
                   "25 OCT 1995\n16 11 JAN 2020\n16 JAN 2030\n" + kChn1 + "\n" + kChnJanuary2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-01-16", Mrz}}})},
        ReadingRow{"ANumberBeforeDigitsThatIsNotTheMonthsIsNotFound",
                   "25 OCT 1995\n07 359 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AnUnlabelledBilingualNumberThatIsNotTheMonthsIsNotFound",
                   "16 4 /APR 1956\n28 10A MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true, kWangProven},
        ReadingRow{"AOneDigitDayGluedToTheMonthsNumberIsNoDate", "DATE OF ISSUE\n28 /AUG 2017\n" + kChn1 + "\n" + kChn2,
                   true, kChnProven},
        ReadingRow{"ADotBeforeTheMonthsNumber", "DATE OF ISSUE\n19.4 IAPR 2022\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2022-04-19", Printed}}})},
        ReadingRow{"AZeroReadForTheOOfTheMonth", "DATE OF ISSUE\n130CT2016\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2016-10-13", Printed}}})},
        ReadingRow{"AYearRunningIntoADigitIsNoDate",
                   "25 OCT 19856\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"ADayGluedToADigitIsNoDate", "021 JAN 2025\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"MonthNumberAndNameDisagreeingWithoutASlashIsNoDate",
                   "DATE OF ISSUE\n28 10 NOV 2024\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"MisreadValuesUnderTheLabelsAreNotFound",
                   "PLACE OF BIRTH\nBANG8OK |\nDATE OF ISSUE\n21 8 (AUG 3 20%7\n" + kChn1 + "\n" + kChn2, true,
                   kChnProven},
        // The reader marks glyphs it was unsure of with '?'.
        ReadingRow{"APlaceWithAnUnsureGlyphIsNotFound",
                   "PLACE OF BIRTH\nBE?ING\nDATE OF ISSUE\n25 APR 2021\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2021-04-25", Printed}}})},
        ReadingRow{"ALabelWithUnsureGlyphsBesideMisreadOnesStands",
                   "PLACE OF BIRTH\nPENANG\nDATE OF ?ASVE / RAHA\n25 4A /APR 2021\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"PENANG", Printed}}, {"dateOfIssue", {"2021-04-25", Printed}}})},
        ReadingRow{"ALabelOfMostlyUnsureGlyphsIsNone", "P???? ?? ?IRTH\nPENANG\n" + kChn1 + "\n" + kChn2, true,
                   kChnProven},
        ReadingRow{"ALabelUnderALabelIsNoValue",
                   "PLACE OF BIRTH\nDATE OF ISSUE\nDATE OF EXPIRY\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"NoLabelNoValue", "BANGKOK\n21 AUG 2017\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // Labels too faint to read: the one other date, whole years before the proven expiry.
        ReadingRow{"UnlabelledIssueEndingTheDayBefore",
                   "25 OCT 1995\nBEIJING\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"BEIJING", Printed}}, {"dateOfIssue", {"2020-04-08", Printed}}})},
        // And the place of birth: the one place between the date of birth and the date of issue.
        ReadingRow{"UnlabelledPlacePastTheSexAndNationality",
                   "CHINESE\n25 OCT 1995\nM\nCHINESE\nSAN JOSE.\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"SAN JOSE", Printed}}, {"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"UnlabelledPlaceAfterTheSexOnItsLine",
                   "25 OCT 1995\nF SAN JOSE\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"SAN JOSE", Printed}}, {"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"UnlabelledPlaceAfterTheSexInTwoLanguages",
                   "25 OCT 1995\nK/F SZCZECIN\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"SZCZECIN", Printed}}, {"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"TwoUnlabelledLinesBetweenTheDatesLeaveThePlaceNotFound",
                   "25 OCT 1995\nBEIJING\nHAIDIAN\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"UnlabelledLinesOutsideTheDatesAreNoPlace",
                   "BEIJING\n25 OCT 1995\n08 APR 2020\nPUBLIC SECURITY\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"WithoutADateOfIssueNoLineIsThePlace",
                   "25 OCT 1995\nBEIJING\n10 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"LabelsCutOffAtTheirFirstLetter",
                   "LACE OF BIRTH\nPENANG\nATE OF ISSUE\n25 APR 2021\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"placeOfBirth", {"PENANG", Printed}}, {"dateOfIssue", {"2021-04-25", Printed}}})},
        ReadingRow{"UnlabelledIssueOnTheExpiryDay", "07 APR 2025\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2025-04-07", Printed}}})},
        ReadingRow{"UnlabelledDateOffTheExpiryDayIsNotFound",
                   "25 OCT 1995\n10 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"TwoUnlabelledDatesAreNotFound",
                   "08 APR 2020\n08 APR 2015\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // A garbled date's year runs on into the glued date after it.
        ReadingRow{"AYearBeforeAGluedDateLeavesItWhole",
                   "221 AN 1995\n074 /APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"AYearBeforeAGluedNearMissLeavesItWhole",
                   "221 AN 1995\n074 /APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ADateNoPassportCouldBeIssuedOnIsNoRivalOfTheIssue",
                   "25 OCT 1995\n08 APR 2020\n22 APR 2037\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        // Two digits off the date of birth and too early for an issue: the date of birth misread.
        ReadingRow{"TheDateOfBirthReadTwoDigitsOffIsNoRivalOfTheIssue",
                   "25 OCT 1995\n08 APR 2020\n23 OCT 1997\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"ADateTwoDigitsOffTheDateOfBirthLateEnoughForAnIssueIsARival",
                   "25 OCT 2015\n08 APR 2020\n23 OCT 2019\n07 APR 2030\n" + kChn1 + "\n" + kChnBornIn2015, true,
                   with(kChnProven, {{"dateOfBirth", {"2015-10-25", Mrz}}})},
        // The expiry's day misread, and the alike: the same day and month, whole years before.
        ReadingRow{"ALineReadAsTheExpirysSaveItsYearIsTheIssue",
                   "25 OCT 1995\n34 APX 2020\n34 APX 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ALineReadAsTheExpirysWithItsMonthLostIsTheIssue",
                   "25 OCT 1995\n07 U 2020\n07 U 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ALineReadAsTheExpirysWithTheDayUnreadIsNotFound",
                   "25 OCT 1995\n3? APX 2020\n3? APX 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ALineReadAsTheExpirysSaveAYearNoPassportLastsIsNotFound",
                   "25 OCT 1995\n34 APX 2022\n34 APX 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // "23 2月 /FEB" with its "2月" read as 24: no issue a day after the anniversary.
        ReadingRow{"AMonthsNumberReadAsTheDayAfterIsNoDay",
                   "25 OCT 1995\n23 24 FEB 2019\n23 FEB 2029\n" + kChn1 + "\n" + kChnFebruary2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2029-02-23", Mrz}}, {"dateOfIssue", {"2019-02-23", Printed}}})},
        ReadingRow{"ANumberAfterADayIsNoDayOfItsOwn",
                   "25 OCT 1995\n07 08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // "28 07 4 /APR 2020" across the line's end would be a rival of the issue.
        ReadingRow{"ANumberEndingTheLineBeforeIsNoDay",
                   "25 OCT 1995\nNO. 28\n07 4 /APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        // Its second reading with one digit wrong: a misread of the issue, not another date.
        ReadingRow{"TheIssueReadAgainOneDigitOffIsNoRivalOfIt",
                   "25 OCT 1995\n08 APR 2020\n09 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        // The same where the issue itself is read with a letter of its month wrong.
        ReadingRow{"ANearlyReadIssueReadAgainOneDigitOffIsNoRivalOfIt",
                   "25 OCT 1995\n07 APX 2020\n17 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ADateTwoDigitsOffANearlyReadIssueIsARival",
                   "25 OCT 1995\n07 APX 2020\n19 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ADateTwoDigitsOffTheIssueIsARival",
                   "25 OCT 1995\n08 APR 2020\n19 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AnUnlabelledDateAfterTodayIsNotFound", "08 APR 2027\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AFiveYearPassportsIssue", "07 APR 2025\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2025-04-07", Printed}}})},
        // Eight years: more likely 2020 with its last digit misread than a passport issued so.
        ReadingRow{"ASpanNoPassportIsIssuedForIsNotFound", "07 APR 2022\n" + kChn1 + "\n" + kChn2, true,
                   kChnProven},
        ReadingRow{"AnUnlabelledDateDecadesBeforeTheExpiryIsNotFound", "08 APR 1990\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // One letter of the month misread: the day and the year must fall whole years before the expiry.
        ReadingRow{"UnlabelledIssueWithOneLetterOfItsMonthMisread",
                   "25 OCT 1995\n08 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"ADayAfterTheAnniversaryIsNotFoundWhereTheExpiryReadsADayLateToo",
                   "25 OCT 1995\n08 APX 2020\n08 APX 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"OneMonthLetterMisreadOffTheExpiryDayIsNotFound",
                   "25 OCT 1995\n09 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"TwoMonthLettersMisreadOnTheDayAfterIsNotFound",
                   "25 OCT 1995\n08 AXX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // On the anniversary itself the month may be garbled past telling, and the day's 0 read as
        // O or @; not on the day after, nor where the letters name another month.
        ReadingRow{"UnlabelledIssueOnTheAnniversaryWithItsMonthGarbled",
                   "25 OCT 1995\n07 PUN 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"UnlabelledIssueOnTheAnniversaryWithTheZeroOfItsDayReadAsO",
                   "25 OCT 1995\nO7 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"UnlabelledIssueOnTheAnniversaryWithItsDayAndMonthGarbled",
                   "25 OCT 1995\n@7 PUN 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"UnlabelledIssueOnTheAnniversaryWithTheZeroOfItsDayLost",
                   "25 OCT 1995\n7 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ADaysZeroLostOnTheDayAfterIsNotFound",
                   "25 OCT 1995\n8 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ADaysZeroReadAsOOnTheDayAfterIsNotFound",
                   "25 OCT 1995\nO8 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // "AY": MAY with its M lost, no garbled APR.
        ReadingRow{"TwoLettersOfAnotherMonthAreNotFound",
                   "25 OCT 1995\n07 AY 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"UnlabelledIssueWithALetterOfItsMonthLeftOut",
                   "25 OCT 1995\n08 PR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"UnlabelledIssueWithAStopAfterItsMonth",
                   "25 OCT 1995\n08 APR. 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"UnlabelledIssueWithAnEightForTheBOfItsMonth", "28 PE8 2017\n" + kDeu1 + "\n" + kDeu2, true,
                   with(kDeuProven, {{"dateOfIssue", {"2017-02-28", Printed}}})},
        ReadingRow{"UnlabelledBilingualIssueWithADigitOfItsMonthsNumberLost",
                   "16 4 /APR 1956\n28 1 MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true,
                   with(kWangProven, {{"dateOfIssue", {"2024-11-28", Printed}}})},
        ReadingRow{"UnlabelledBilingualNumberThatIsNoDigitOfTheMonthsIsNotFound",
                   "16 4 /APR 1956\n28 2 MOV 2024\n2811 /NOV 2034\n" + kWang1 + "\n" + kWang2, true, kWangProven},
        ReadingRow{"AMisreadMonthBesideAnotherWholeDateIsNotFound",
                   "25 OCT 1995\n08 APX 2020\n10 MAY 2019\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AGluedBilingualDateWithOneLetterOfItsMonthMisread",
                   "25 OCT 1995\n074 /APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        // Without the "/", a glued digit is the month's only where it is that month's number, and
        // only on the anniversary; either way "074" names day 07.
        // A day no month has, one digit off the anniversary's: that day with a digit misread.
        ReadingRow{"ADayNoMonthHasOneDigitOffTheAnniversary",
                   "25 OCT 1995\n47 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"ADayNoMonthHasTwoDigitsOffTheAnniversaryIsNotFound",
                   "25 OCT 1995\n49 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ADayNoMonthHasOneDigitOffTheDayAfterIsNotFound",
                   "25 OCT 1995\n48 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"ARealDayOneDigitOffTheAnniversaryIsNotFound",
                   "25 OCT 1995\n27 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // "O24 APR" for 02 4月 /APR also reads as 24 April: that is no rival of the issue.
        ReadingRow{"TheIssueReadAsItsDaysLastDigitAndTheMonthsNumberIsNoRival",
                   "25 OCT 1995\nO24 APR 2020\n02 APR 2030\n" + kChn1 + "\n" + kChnApril2nd2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-04-02", Mrz}}, {"dateOfIssue", {"2020-04-02", Printed}}})},
        ReadingRow{"AnotherDayOfTheIssuesMonthIsARival",
                   "25 OCT 1995\nO24 APR 2020\n25 APR 2020\n02 APR 2030\n" + kChn1 + "\n" + kChnApril2nd2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-04-02", Mrz}}})},
        // The month's number of a bilingual date read with its 8 as B.
        ReadingRow{"ABilingualMonthsEightReadAsB",
                   "25 OCT 1995\n07 BF (AUG 2020\n07 AUG 2030\n" + kChn1 + "\n" + kChnAugust2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-08-07", Mrz}}, {"dateOfIssue", {"2020-08-07", Printed}}})},
        // The day's digits read as letters like them, on the anniversary only, beginning a word.
        ReadingRow{"ADaysOneReadAsAnLOnTheAnniversary",
                   "25 OCT 1995\nl6 JAM 2020\n16 JAN 2030\n" + kChn1 + "\n" + kChnJanuary2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-01-16", Mrz}}, {"dateOfIssue", {"2020-01-16", Printed}}})},
        ReadingRow{"ADaysDigitsReadAsLettersInsideAWordAreNoDay",
                   "25 OCT 1995\nAl6 JAM 2020\n16 JAN 2030\n" + kChn1 + "\n" + kChnJanuary2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-01-16", Mrz}}})},
        ReadingRow{"ADaysDigitsReadAsLettersOnTheDayAfterAreNoDay",
                   "25 OCT 1995\nl7 JAN 2020\n16 JAN 2030\n" + kChn1 + "\n" + kChnJanuary2, true,
                   with(kChnProven, {{"dateOfExpiry", {"2030-01-16", Mrz}}})},
        ReadingRow{"AGluedDateWithoutTheSlashAndAMisreadMonthOnTheAnniversary",
                   "25 OCT 1995\n074 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"AGluedDateWithoutTheSlashAndAGarbledMonthOnTheAnniversary",
                   "25 OCT 1995\n074 Wee 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"AGluedDigitThatIsNotTheMonthsIsNotFound",
                   "25 OCT 1995\n075 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        ReadingRow{"AGluedDateWithoutTheSlashOnTheDayAfterIsNotFound",
                   "25 OCT 1995\n084 APX 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2, true, kChnProven},
        // A date one digit off a proven one is that one misread, no other date.
        ReadingRow{"MisreadBirthAndExpiryDatesStandAsideForTheIssue",
                   "25 OCT 1996\n08 APR 2020\n17 APR 2030\n" + kChn1 + "\n" + kChn2, true,
                   with(kChnProven, {{"dateOfIssue", {"2020-04-08", Printed}}})},
        ReadingRow{"AnIssueOneDigitOffTheExpiryIsStillTheIssue", "07 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2,
                   true, with(kChnProven, {{"dateOfIssue", {"2020-04-07", Printed}}})},
        ReadingRow{"UnlabelledDatesBesideAnUnprovenZoneAreNotFound",
                   "25 OCT 1995\n08 APR 2020\n07 APR 2030\n" + kChn1 + "\n" + kChn2.substr(0, 43) + "7", false,
                   kChnUnproven},
        ReadingRow{"UnspecifiedSexInTheMrzFallsToThePrintedPage",
                   "SEX M X\n" + kChn1 + "\nE123456782CHN9510250<3004076<<<<<<<<<<<<<<<6", true,
                   with(kChnProven, {{"gender", {"Male", Printed}}})},
        ReadingRow{"FullLine2WithoutFillersIsFound",
                   "P<THASOMCHAI<<NARONG<<<<<<<<<<<<<<<<<<<<<<<<\nAB12345671THA8512316M31010124567890123456778", true,
                   {{"passportNo", {"AB1234567", Mrz}}, {"lastName", {"SOMCHAI", Mrz}},
                    {"firstName", {"NARONG", Mrz}}, {"nationality", {"THA", Mrz}}, {"issuingCountry", {"THA", Mrz}},
                    {"gender", {"Male", Mrz}}, {"dateOfBirth", {"1985-12-31", Mrz}},
                    {"dateOfExpiry", {"2031-01-01", Mrz}}}},
        // "?": a glyph the recogniser would not vouch for.
        ReadingRow{"ANameLetterLeftOpenLeavesThatNameNotFound",
                   "P<CHNKESSLOW<<MARIV?N<<<<<<<<<<<<<<<<<<<<<<<\n" + kChn2, true, without(kChnProven, {"firstName"})},
        ReadingRow{"AnOpenSurnameLetterLeavesTheGivenNamesProven",
                   "P<CHNKESS?OW<<MARIVEN<<<<<<<<<<<<<<<<<<<<<<<\n" + kChn2, true, without(kChnProven, {"lastName"})},
        ReadingRow{"ANumberLeftOpenIsNotFoundTheRestStaysProven",
                   kHrv1 + "\n??70070071HRV8212258F1407019<<<<<<<<<<<<<<06", true, without(kHrvProven, {"passportNo"})},
        ReadingRow{"ANumberLeftOpenGivesWayToThePrintedOne",
                   "PASSPORT NO. E12345678\n" + kChn1 + "\nE12?456782CHN9510250M3004076<<<<<<<<<<<<<<<6", true,
                   with(kChnProven, {{"passportNo", {"E12345678", Printed}}})},
        // 9 for 3, the open cell: the number's check digit does not hold.
        ReadingRow{"APrintedNumberTheZonesCheckDigitDeniesIsNotFound",
                   "PASSPORT NO. E12945678\n" + kChn1 + "\nE12?456782CHN9510250M3004076<<<<<<<<<<<<<<<6", true,
                   without(kChnProven, {"passportNo"})},
        // 9 and 8 for the 2 and the 5 the zone is sure of: the check digit holds all the same.
        ReadingRow{"APrintedNumberAgainstACellTheZoneIsSureOfIsNotFound",
                   "PASSPORT NO. E19348678\n" + kChn1 + "\nE12?456782CHN9510250M3004076<<<<<<<<<<<<<<<6", true,
                   without(kChnProven, {"passportNo"})},
        // "<" for the C of 08CD50338, O for its 0s: every check digit holds.
        ReadingRow{"ANumberWithAFillerInsideIsNotFound",
                   kHrv1 + "\nO8<D5O3380HRV8212258F1407019<<<<<<<<<<<<<<08", true,
                   without(kHrvProven, {"passportNo"})},
        ReadingRow{"AnOpenNumberMustStillFitItsCheckDigits",
                   kHrv1 + "\n??70070071HRV8212258F1407019<<<<<<<<<<<<<<07", false,
                   {{"lastName", {"SPECIMEN", Printed}}, {"firstName", {"SPECIMEN", Printed}},
                    {"nationality", {"HRV", Printed}}, {"issuingCountry", {"HRV", Printed}},
                    {"gender", {"Female", Printed}}, {"dateOfBirth", {"1982-12-25", Printed}},
                    {"dateOfExpiry", {"2014-07-01", Printed}}}},
        ReadingRow{"AWholeNumberLeftOpenLeavesTheRestProven",
                   kHrv1 + "\n?????????1HRV8212258F1407019<<<<<<<<<<<<<<06", true, without(kHrvProven, {"passportNo"})},
        ReadingRow{"AnOpenNationalityIsOnlyNotFound", kHrv1 + "\n0070070071H?V8212258F1407019<<<<<<<<<<<<<<06",
                   true, without(kHrvProven, {"nationality"})},
        ReadingRow{"AnOpenIssuerLeavesTheNamesToBeChecked",
                   "P<HR?SPECIMEN<<SPECIMEN<<<<<<<<<<<<<<<<<<<<<\n" + kHrv2, true,
                   with(without(kHrvProven, {"issuingCountry"}),
                        {{"lastName", {"SPECIMEN", Printed}}, {"firstName", {"SPECIMEN", Printed}}})},
        ReadingRow{"AnOpenCellOutsideTheNumberProvesNothing",
                   kHrv1 + "\n0070070071HRV8212258F14070?9<<<<<<<<<<<<<<06", false,
                   {{"passportNo", {"007007007", Printed}}, {"lastName", {"SPECIMEN", Printed}},
                    {"firstName", {"SPECIMEN", Printed}}, {"nationality", {"HRV", Printed}},
                    {"issuingCountry", {"HRV", Printed}}, {"gender", {"Female", Printed}},
                    {"dateOfBirth", {"1982-12-25", Printed}}}},
        ReadingRow{"PrintedPageOnly",
                   "NATIONALITY: THAI\nPASSPORT NO. AB1234567\nSEX F X\nDATE OF BIRTH 5 NOV 1990", false,
                   {{"passportNo", {"AB1234567", Printed}}, {"nationality", {"THAI", Printed}},
                    {"gender", {"Female", Printed}}, {"dateOfBirth", {"1990-11-05", Printed}}}}));

}  // namespace
