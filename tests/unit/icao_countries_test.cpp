/*
 * Checks the country table in two ways: single queries go through one parameterised test, and
 * plain tests walk the whole of icao::countries(). A query row says which of three lookup
 * functions to call and which code the found entry must carry. The walking tests hold what the
 * lookups lean on: sorted codes without duplicates, and entries that their own code and name lead
 * back to. The last test counts the entries against the ISO total, so the table cannot gain or
 * lose a country unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/icao_countries.h"

using namespace pelmora;

namespace {

// Picks the lookup function for a row, so that one table of rows can drive all three.
enum class By { Code, Name, Nationality };

struct LookupRow {
    const char* name;
    By by;
    std::string query;
    std::string expectedCode;  // empty: no row
};

// gtest finds this through the argument's namespace, so it has to stay beside LookupRow. Without
// it a failing case would print the row as raw bytes.
void PrintTo(const LookupRow& r, std::ostream* os) { *os << r.name; }

class IcaoLookupTest : public testing::TestWithParam<LookupRow> {};

TEST_P(IcaoLookupTest, FindsTheWholeEntry) {
    const auto& row = GetParam();
    // Whatever is neither Code nor Name goes to byNationality, so a new value in By needs its own
    // branch here.
    const icao::Country* found = row.by == By::Code   ? icao::byCode(row.query)
                                 : row.by == By::Name ? icao::byName(row.query)
                                                      : icao::byNationality(row.query);
    // A null result becomes an empty string, which lets hits and misses share one comparison: "DN"
    // must give "", neither D nor DNK.
    EXPECT_EQ(found ? std::string(found->code) : std::string(), row.expectedCode) << row.query;
}

// No name generator is passed, so gtest numbers the cases and the row's name shows only through
// PrintTo. The rows fix what counts as a match: case, outer spaces and trailing fillers do not
// matter ("D<<" gives D), but a part of a code or name finds nothing. "CONGOLESE" fits two
// countries and so gives none, rather than the first of them.
INSTANTIATE_TEST_SUITE_P(
    Lookups, IcaoLookupTest,
    testing::Values(
        LookupRow{"OneLetterGermany", By::Code, "D", "D"},
        LookupRow{"GermanyWithMrzFillers", By::Code, "D<<", "D"},
        LookupRow{"DenmarkNotGermany", By::Code, "DNK", "DNK"},
        LookupRow{"PrefixIsNoCode", By::Code, "DN", ""},
        LookupRow{"LongerTextIsNoCode", By::Code, "THAI", ""},
        LookupRow{"UnitedKingdom", By::Code, "GBR", "GBR"},
        LookupRow{"BritishOverseasTerritories", By::Code, "GBD", "GBD"},
        LookupRow{"StatelessAdded", By::Code, "XXA", "XXA"},
        LookupRow{"UnitedNationsAdded", By::Code, "UNO", "UNO"},
        LookupRow{"KosovoAdded", By::Code, "RKS", "RKS"},
        LookupRow{"SpecimenUtopia", By::Code, "UTO", "UTO"},
        LookupRow{"LowerCaseCode", By::Code, "tha", "THA"},
        LookupRow{"UnknownCode", By::Code, "ZZZ", ""},
        LookupRow{"OnlyFillers", By::Code, "<<<", ""},
        LookupRow{"EmptyCode", By::Code, "", ""},
        LookupRow{"NameAnyCase", By::Name, "gErMaNy", "D"},
        LookupRow{"NameTrimmed", By::Name, "  Thailand ", "THA"},
        LookupRow{"OtherName", By::Name, "Great Britain", "GBR"},
        LookupRow{"AccentedName", By::Name, "C\u00f4te d'Ivoire", "CIV"},
        LookupRow{"UnaccentedOtherName", By::Name, "Cote d'Ivoire", "CIV"},
        LookupRow{"PartOfANameIsNoName", By::Name, "Guinea-", ""},
        LookupRow{"NamePrefixIsNoName", By::Name, "Nigeri", ""},
        LookupRow{"NationalityThai", By::Nationality, "THAI", "THA"},
        LookupRow{"NationalityAnyCase", By::Nationality, "chinese", "CHN"},
        LookupRow{"NationalityGerman", By::Nationality, "German", "D"},
        LookupRow{"BritishIsTheKingdom", By::Nationality, "BRITISH", "GBR"},
        LookupRow{"BritishNationalOverseas", By::Nationality, "BRITISH NATIONAL (OVERSEAS)", "GBN"},
        LookupRow{"WordOfTwoCountries", By::Nationality, "CONGOLESE", ""},
        LookupRow{"NationalityPrefix", By::Nationality, "GERM", ""},
        LookupRow{"NationalityEmpty", By::Nationality, "  ", ""}));

TEST(IcaoCountriesTest, CodesAreUniqueSortedAndOfMrzLetters) {
    auto all = icao::countries();
    // An empty table would pass the loop below without a single check.
    ASSERT_FALSE(all.empty());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& c = all[i];
        EXPECT_TRUE(c.code.size() == 3 || c.code == "D") << c.code;
        EXPECT_TRUE(std::ranges::all_of(c.code, [](char ch) { return ch >= 'A' && ch <= 'Z'; })) << c.code;
        // Being strictly greater than the row before proves order and uniqueness at once. The
        // one-letter D sorts ahead of longer codes that begin with it, such as DNK.
        if (i > 0) {
            EXPECT_LT(all[i - 1].code, c.code);
        }
    }
}

// Every row is reachable by its own code and its own name: no name or code shadows another row.
TEST(IcaoCountriesTest, EveryRowIsFoundByItsCodeAndName) {
    for (const auto& c : icao::countries()) {
        // Addresses are compared, not contents: a lookup has to return a pointer into the same
        // storage that countries() shows.
        EXPECT_EQ(icao::byCode(c.code), &c) << c.code;
        EXPECT_EQ(icao::byName(c.name), &c) << c.name;
        EXPECT_FALSE(c.nationality.empty()) << c.code;
        // Compares the nationality with an upper-cased copy of itself. The cast to unsigned char
        // is needed because toupper is undefined for negative char values.
        EXPECT_EQ(c.nationality, [&] {
            std::string up(c.nationality);
            for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return up;
        }()) << c.code << " nationality is printed in capitals";
    }
}

TEST(IcaoCountriesTest, HoldsTheIsoSetAsIcaoUsesIt) {
    // 249 ISO 3166-1 codes, Germany as D; DEU is not an ICAO code.
    auto all = icao::countries();
    // D drops out by its length, and GBR goes with the other GB codes, so 247 must remain and the
    // two added below make 249. A new entry that is not an ISO code has to be excluded here too,
    // or the count goes wrong.
    auto iso = std::ranges::count_if(all, [](const icao::Country& c) {
        return c.code.size() == 3 && c.code[0] != 'X' && !c.code.starts_with("GB") && c.code != "UNO" &&
               c.code != "UNA" && c.code != "UNK" && c.code != "EUE" && c.code != "RKS" && c.code != "UTO";
    });
    EXPECT_EQ(iso + 1 /* D */ + 1 /* GBR, counted out with the other GB codes */, 249);
    EXPECT_EQ(icao::byCode("DEU"), nullptr);
}

}  // namespace
