#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/document_numbers.h"

using namespace pelmora;

namespace {

struct FormRow {
    const char* name;
    std::string issuer, number;
    std::optional<bool> fits;  // nothing: the issuer's form is not known
};

void PrintTo(const FormRow& r, std::ostream* os) { *os << r.name; }

class IssuerNumberFormat : public testing::TestWithParam<FormRow> {};

TEST_P(IssuerNumberFormat, Fits) {
    const auto& row = GetParam();
    EXPECT_EQ(icao::fitsIssuerNumberFormat(row.issuer, row.number), row.fits);
}

INSTANTIATE_TEST_SUITE_P(Forms, IssuerNumberFormat,
                         testing::Values(FormRow{"CroatiaDigits", "HRV", "007007007", true},
                                         FormRow{"CroatiaNoLetterO", "HRV", "OO7007007", false},
                                         FormRow{"GermanyConsonantsAndDigits", "D", "C01X00T47", true},
                                         FormRow{"GermanyNoVowel", "D", "C01X0OT47", false},
                                         FormRow{"GermanyWithItsMrzFillers", "D<<", "C01X00T47", true},
                                         FormRow{"FranceDigitsLettersDigits", "FRA", "08CD50338", true},
                                         FormRow{"FranceNoLetterInFront", "FRA", "O8CD50338", false},
                                         FormRow{"NetherlandsNeverO", "NLD", "XAO000014", false},
                                         FormRow{"NetherlandsSpecimen", "NLD", "XA0000014", true},
                                         FormRow{"ChinaEAndEightDigits", "CHN", "E12345678", true},
                                         FormRow{"ChinaSecondLetterNeverO", "CHN", "EO1234567", false},
                                         FormRow{"EgyptLetterAndEightDigits", "EGY", "A00051376", true},
                                         FormRow{"EgyptNoLetterOAmongTheDigits", "EGY", "AO0O51376", false},
                                         FormRow{"SingaporeLetterDigitsLetter", "SGP", "K1234567A", true},
                                         FormRow{"FillersAfterTheNumberDropped", "POL", "ZS0000177<", true},
                                         FormRow{"TooShort", "GBR", "10718289", false},
                                         FormRow{"UnknownIssuer", "UTO", "L898902C3", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
