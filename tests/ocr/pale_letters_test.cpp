// A zone read under glare: line 1 has no check digit, so name cells the glare left pale are not
// vouched for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passport_page_reader.h"

using namespace pelmora::ocr;

namespace {

const std::string kLine1 = "P<FRAULYSSE<<CHRISTOPHF<<<<<<<<<<<<<<<<<<<<<";

struct PaleRow {
    const char* name;
    float usual;  // the darkest ink of every cell but `from`..`to`
    int from, to;
    float pale;
    std::string expected;
};

void PrintTo(const PaleRow& r, std::ostream* os) { *os << r.name; }

class PaleLetters : public testing::TestWithParam<PaleRow> {};

TEST_P(PaleLetters, AreInDoubt) {
    const auto& row = GetParam();
    std::vector<float> ink(kLine1.size(), row.usual);
    for (int i = row.from; i <= row.to; ++i) ink[i] = row.pale;
    EXPECT_EQ(paleLettersInDoubt(kLine1, ink), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Glare, PaleLetters,
                         testing::Values(
                             // The E under the glare lost its foot and reads as F.
                             PaleRow{"LettersUnderGlare", 1.0f, 19, 22, 0.7f,
                                     "P<FRAULYSSE<<CHRIST????"
                                     "<<<<<<<<<<<<<<<<<<<<<"},
                             PaleRow{"AFillerBetweenTheNamesToo", 1.0f, 11, 12, 0.7f,
                                     "P<FRAULYSSE??CHRISTOPHF<<<<<<<<<<<<<<<<<<<<<"},
                             PaleRow{"FillersAfterTheNamesChangeNoName", 1.0f, 23, 43, 0.6f, kLine1},
                             PaleRow{"TheIssuerIsSettledElsewhere", 1.0f, 2, 4, 0.6f, kLine1},
                             PaleRow{"ALittlePalerIsNoGlare", 1.0f, 19, 22, 0.9f, kLine1},
                             // A faint or blurred photo is pale all over: nothing stands out.
                             PaleRow{"PaleAllOver", 0.6f, 0, 0, 0.6f, kLine1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaleLetters, WithoutInkPerCellTheLineStands) { EXPECT_EQ(paleLettersInDoubt(kLine1, {}), kLine1); }

}  // namespace
