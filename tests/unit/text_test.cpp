// Lower-casing and trimming are ASCII only, whatever the locale: addresses and keys are compared
// byte for byte. Upper-casing follows Unicode, as names on passports do.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"

using namespace pelmora;

struct TextRow {
    const char* name;
    std::string in;
    std::string lowered;
    std::string trimmed;
};

class TextHelpers : public testing::TestWithParam<TextRow> {};

TEST_P(TextHelpers, LowerAndTrimAsciiOnly) {
    EXPECT_EQ(lowerAscii(GetParam().in), GetParam().lowered);
    EXPECT_EQ(trim(GetParam().in), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextHelpers,
    testing::Values(TextRow{"Empty", "", "", ""},
                    TextRow{"AddressKeepsItsPunctuation", "HTTPS://TDAC.Go.TH/Arrival-Card?Q=1", "https://tdac.go.th/arrival-card?q=1",
                            "HTTPS://TDAC.Go.TH/Arrival-Card?Q=1"},
                    // Bytes of other scripts are not letters to lower, whatever the locale says.
                    TextRow{"Utf8StaysAsItIs", "\xC3\x89T\xC3\x89 \xE0\xB8\x81", "\xC3\x89t\xC3\x89 \xE0\xB8\x81",
                            "\xC3\x89T\xC3\x89 \xE0\xB8\x81"},
                    TextRow{"AsciiBlanksAtBothEnds", " \t\n\r\f\vA B\v", " \t\n\r\f\va b\v", "A B"},
                    TextRow{"OnlyBlanks", " \t ", " \t ", ""},
                    TextRow{"NoBreakSpaceIsNotTrimmed", "\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x"},
                    TextRow{"EmbeddedNulKept", std::string("A\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

struct UpperRow {
    const char* name;
    std::string in;
    std::string upper;
};

class UpperUtf8 : public testing::TestWithParam<UpperRow> {};

// Names are compared with what a passport prints, so the whole of Unicode is upper-cased.
TEST_P(UpperUtf8, AsAPassportPrintsIt) { EXPECT_EQ(upperUtf8(GetParam().in), GetParam().upper); }

INSTANTIATE_TEST_SUITE_P(
    Rows, UpperUtf8,
    testing::Values(UpperRow{"Ascii", "Mueller, anna", "MUELLER, ANNA"},
                    UpperRow{"SharpSBecomesTwoLetters", "Stra\xC3\x9F" "e", "STRASSE"},
                    UpperRow{"Accented", "M\xC3\xBCller", "M\xC3\x9CLLER"},
                    UpperRow{"ThaiHasNoCase", "\xE0\xB8\x81", "\xE0\xB8\x81"},
                    UpperRow{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });
