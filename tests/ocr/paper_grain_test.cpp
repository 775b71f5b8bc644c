// The grain of a page's paper decides whether its printed dates are read once more, smoothed:
// sensor noise counts, print does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "page_preparer.h"

using namespace pelmora::ocr;

namespace {

constexpr int kW = 400, kH = 300;
constexpr int kPaper = 240, kInk = 60;

struct GrainRow {
    const char* name;
    int paperNoise;  // pixels scattered up to this far from the paper's grey, either way
    int inkNoise;    // and from the ink's
    bool print;      // dark rules across the page, four pixels thick
    bool grainy;
};

void PrintTo(const GrainRow& r, std::ostream* os) { *os << r.name; }

PixPtr page(const GrainRow& row) {
    PixPtr pix(pixCreate(kW, kH, 8));
    std::uint32_t state = 12345;  // the same scatter on every run
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            state = state * 1664525u + 1013904223u;
            const bool stroke = row.print && y % 12 >= 4 && y % 12 < 8;
            const int noise = stroke ? row.inkNoise : row.paperNoise;
            const int offset = noise > 0 ? static_cast<int>(state >> 8) % (2 * noise + 1) - noise : 0;
            pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(std::min(255, (stroke ? kInk : kPaper) + offset)));
        }
    return pix;
}

class PaperGrain : public testing::TestWithParam<GrainRow> {};

TEST_P(PaperGrain, CountsNoiseOnThePaperOnly) {
    const auto& row = GetParam();
    EXPECT_EQ(paperGrain(page(row).get()) >= 1.0f, row.grainy) << paperGrain(page(row).get());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PaperGrain,
    testing::Values(GrainRow{"CleanPaper", 0, 0, false, false}, GrainRow{"CleanPrint", 0, 0, true, false},
                    GrainRow{"FaintGrain", 1, 1, true, false}, GrainRow{"GrainInTheInkOnly", 0, 40, true, false},
                    GrainRow{"SensorNoise", 12, 0, false, true}, GrainRow{"SensorNoiseOverPrint", 12, 12, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
