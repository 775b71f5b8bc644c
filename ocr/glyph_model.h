#pragma once
// Nearest-prototype classifier of the 37 OCR-B glyphs of the MRZ over normalised cell images.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::ocr {

inline constexpr std::string_view kMrzAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<";
inline constexpr int kClassCount = 37;
inline constexpr int kGridW = 14, kGridH = 20, kFeatureDim = kGridW * kGridH;

using Feature = std::array<float, kFeatureDim>;  // zero mean, unit length (all zero when blank)
using ClassScores = std::array<float, kClassCount>;  // cosine similarity to the best prototype, per class

int classIndex(char c);  // -1 for a character outside the alphabet

// How well a line's glyphs match their prototypes: the median of its cells' best scores.
float typicalMatch(const std::vector<ClassScores>& cells);

class GlyphModel {
public:
    // The committed model: a PGM whose rows are prototypes, kFeatureDim wide, class order of kMrzAlphabet,
    // the same number of rows per class.
    static GlyphModel fromPgm(std::string_view bytes);
    std::string toPgm() const;

    // Spherical k-means per class over labelled samples.
    static GlyphModel train(const std::vector<std::pair<Feature, int>>& samples, int prototypesPerClass);

    ClassScores classify(const Feature& f) const;
    bool empty() const { return prototypes_.empty(); }

private:
    std::vector<std::pair<int, Feature>> prototypes_;
    int perClass_ = 0;
};

}  // namespace pelmora::ocr
