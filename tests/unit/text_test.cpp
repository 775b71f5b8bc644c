// ASCII only, whatever the locale: addresses and keys are compared byte for byte.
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
