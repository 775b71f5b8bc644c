// Pair discriminants: learnt from labelled cells, kept as text, scaled so that one threshold
// serves every pair.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "glyph_pairs.h"

using namespace pelmora::ocr;

namespace {

// Two glyphs that differ in the left half of a band of rows, under noise that each whole row
// shares (uneven ink and light) and is stronger than the difference: only weighing the right
// half against the left tells them apart, as nearest prototypes cannot.
std::vector<std::pair<Feature, int>> samples(std::mt19937& rng, int perClass, char a, char b) {
    std::normal_distribution<float> noise;
    std::vector<std::pair<Feature, int>> out;
    for (int k = 0; k < 2 * perClass; ++k) {
        const bool first = k % 2 == 0;
        Feature f;
        for (int y = 0; y < kGridH; ++y) {
            const float row = 0.8f * noise(rng);
            for (int x = 0; x < kGridW; ++x) {
                const float stroke = y >= 8 && y < 12 && x < kGridW / 2 ? (first ? 0.3f : -0.3f) : 0.0f;
                f[y * kGridW + x] = stroke + row + 0.5f * noise(rng);
            }
        }
        out.emplace_back(f, classIndex(first ? a : b));
    }
    return out;
}

Feature meanOf(const std::vector<std::pair<Feature, int>>& cells, int cls) {
    Feature m{};
    int n = 0;
    for (const auto& [f, c] : cells)
        if (c == cls) {
            for (int i = 0; i < kFeatureDim; ++i) m[i] += f[i];
            ++n;
        }
    for (float& v : m) v /= n;
    return m;
}

}  // namespace

TEST(GlyphPairs, TellsTheTwoGlyphsApartOnCellsItHasNotSeen) {
    std::mt19937 rng(7);
    const auto pairs = GlyphPairs::train(samples(rng, 1500, 'M', 'N'), {{'M', 'N'}});
    const auto fresh = samples(rng, 500, 'M', 'N');
    int right = 0;
    for (const auto& [f, c] : fresh) right += (*pairs.lean(f, 'M', 'N') > 0) == (c == classIndex('M'));
    EXPECT_GE(right, 0.98 * fresh.size());
    // One scale for every pair: the classes' typical cells at +1 and -1.
    EXPECT_NEAR(*pairs.lean(meanOf(fresh, classIndex('M')), 'M', 'N'), 1.0f, 0.1f);
    EXPECT_NEAR(*pairs.lean(meanOf(fresh, classIndex('N')), 'M', 'N'), -1.0f, 0.1f);
    const auto& cell = fresh.front().first;
    EXPECT_FLOAT_EQ(*pairs.lean(cell, 'N', 'M'), -*pairs.lean(cell, 'M', 'N'));
    EXPECT_FALSE(pairs.lean(cell, 'M', 'H'));
}

TEST(GlyphPairs, TooFewSamplesOfAGlyphAreAnError) {
    std::mt19937 rng(7);
    auto cells = samples(rng, 30, 'Z', 'I');
    EXPECT_THROW(GlyphPairs::train(cells, {{'Z', 'I'}}), std::runtime_error);
}

TEST(GlyphPairs, ReadsBackWhatItWrites) {
    std::mt19937 rng(3);
    const auto pairs = GlyphPairs::train(samples(rng, 400, 'Z', 'I'), {{'Z', 'I'}});
    const auto again = GlyphPairs::fromText(pairs.toText());
    for (const auto& [f, c] : samples(rng, 20, 'Z', 'I'))
        EXPECT_NEAR(*again.lean(f, 'Z', 'I'), *pairs.lean(f, 'Z', 'I'), 1e-3f);
}

TEST(GlyphPairs, RejectsMalformedText) {
    std::string weights;
    for (int i = 0; i < kFeatureDim; ++i) weights += " 0.1";
    EXPECT_NO_THROW(GlyphPairs::fromText("# comment\n\nM N 0.5" + weights + "\n"));
    for (const std::string& bad :
         {std::string("M N 0.5 1 2 3\n"), "M a 0.5" + weights + "\n", "M N x" + weights + "\n"})
        EXPECT_THROW(GlyphPairs::fromText(bad), std::runtime_error) << bad.substr(0, 12);
}

TEST(GlyphPairs, TheCommittedDiscriminantsHoldThePairsBlurMakesAlike) {
    std::ifstream in(PELMORA_SOURCE_DIR "/ocr/model/mrz-ocrb-pairs.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto pairs = GlyphPairs::fromText(text.str());
    const Feature blank{};
    for (auto [a, b] : {std::pair{'M', 'N'}, {'M', 'H'}, {'N', 'H'}, {'Z', 'I'}, {'W', 'U'}, {'X', 'K'}, {'D', 'O'}})
        EXPECT_TRUE(pairs.lean(blank, a, b)) << a << b;
    // Fading makes an E an F: no discriminant decides between them.
    EXPECT_FALSE(pairs.lean(blank, 'E', 'F'));
}
