// Prototype sets: each read apart, the second's distances stretched into the first's terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "glyph_model.h"

using namespace pelmora::ocr;

namespace {

// Zero mean, unit length, as cells are cut.
Feature randomFeature(std::mt19937& rng) {
    std::normal_distribution<float> noise;
    Feature f;
    for (float& v : f) v = noise(rng);
    float mean = 0, norm = 0;
    for (float v : f) mean += v / kFeatureDim;
    for (float& v : f) {
        v -= mean;
        norm += v * v;
    }
    for (float& v : f) v /= std::sqrt(norm);
    return f;
}

float cosine(const Feature& a, const Feature& b) {
    float s = 0;
    for (int i = 0; i < kFeatureDim; ++i) s += a[i] * b[i];
    return s;
}

// One prototype per class, each the one sample given for it.
GlyphModel modelOf(const std::vector<Feature>& perClass) {
    std::vector<std::pair<Feature, int>> samples;
    for (int c = 0; c < kClassCount; ++c) samples.emplace_back(perClass[c], c);
    return GlyphModel::train(samples, 1);
}

TEST(GlyphModel, EachSetIsReadApartWithItsDistancesStretched) {
    std::mt19937 rng(7);
    std::vector<Feature> sharp, photo;
    for (int c = 0; c < kClassCount; ++c) {
        sharp.push_back(randomFeature(rng));
        photo.push_back(randomFeature(rng));
    }
    auto model = modelOf(sharp);
    model.addSet(modelOf(photo), 2.0f);
    ASSERT_EQ(model.sets(), 2);

    const int k = classIndex('K');
    const auto inSharp = model.classify(photo[k], 0);
    const auto inPhoto = model.classify(photo[k], 1);
    // The sharp set knows nothing of the photo set's prototypes.
    EXPECT_NEAR(inSharp[k], cosine(photo[k], sharp[k]), 1e-4);
    // A perfect match stays one; every other score stands twice as far from it.
    EXPECT_NEAR(inPhoto[k], 1.0f, 1e-4);
    const int m = classIndex('M');
    EXPECT_NEAR(inPhoto[m], 1.0f - 2.0f * (1.0f - cosine(photo[k], photo[m])), 1e-4);
    EXPECT_EQ(std::ranges::max_element(inPhoto) - inPhoto.begin(), k);
}

// A glyph whose foot the page's end cut off, the table beyond it dark: its rows above the cut
// match its prototype's, which the whole cell no longer does.
TEST(GlyphModel, ACellCutOffAtItsFootIsReadByItsRowsAboveTheCut) {
    std::mt19937 rng(11);
    std::vector<Feature> perClass;
    for (int c = 0; c < kClassCount; ++c) perClass.push_back(randomFeature(rng));
    const auto model = modelOf(perClass);
    const int k = classIndex('K'), seen = 14;
    Feature cell = perClass[k];
    for (int i = seen * kGridW; i < kFeatureDim; ++i) cell[i] = 1.0f;

    const auto top = model.classifyTop(cell, seen);
    EXPECT_NEAR(top[k], 1.0f, 1e-4);
    EXPECT_EQ(std::ranges::max_element(top) - top.begin(), k);
    EXPECT_LT(model.classify(cell)[k], 0.9f);
    // Every row seen: the whole cell, as classify reads it.
    EXPECT_EQ(model.classifyTop(perClass[k], kGridH), model.classify(perClass[k]));
}

}  // namespace
