// Line 1 has no check digit: where its cells match their glyphs far worse than line 2's beside
// it, its letters are not vouched for, however clearly each beats its runner-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passport_page_reader.h"

using namespace pelmora::ocr;

namespace {

const std::string kLine1 = "P<GBRIVANOVA<<CLCNA<<<<<<<<<<<<<<<<<<<<<<<<<";

// 44 cells whose best glyph scores `best`, the runner-up well behind.
std::vector<ClassScores> cellsMatching(float best) {
    ClassScores s{};
    s.fill(best - 0.2f);
    s[0] = best;
    return std::vector<ClassScores>(44, s);
}

struct PoorLineRow {
    const char* name;
    float line1, line2;  // how well each line's cells match their glyphs
    std::string expected;
};

void PrintTo(const PoorLineRow& r, std::ostream* os) { *os << r.name; }

class PoorLine : public testing::TestWithParam<PoorLineRow> {};

TEST_P(PoorLine, LeavesItsNamesInDoubt) {
    const auto& row = GetParam();
    EXPECT_EQ(namesOfAPoorLineInDoubt(kLine1, cellsMatching(row.line1), cellsMatching(row.line2)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zone, PoorLine,
    testing::Values(
        // Line 1's glyphs cut off at a band's edge: every name letter clear, but wrong.
        PoorLineRow{"FarWorseThanLine2", 0.76f, 0.97f, "P<GBR???????<<?????<<<<<<<<<<<<<<<<<<<<<<<<<"},
        // A blurred or small page matches poorly all over: both lines alike.
        PoorLineRow{"PoorLikeLine2", 0.84f, 0.86f, kLine1},
        // Some spread between the lines is usual.
        PoorLineRow{"ALittleWorse", 0.93f, 0.97f, kLine1},
        PoorLineRow{"BetterThanLine2", 0.97f, 0.76f, kLine1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoorLine, WithoutCellsTheLineStands) { EXPECT_EQ(namesOfAPoorLineInDoubt(kLine1, {}, {}), kLine1); }

}  // namespace
