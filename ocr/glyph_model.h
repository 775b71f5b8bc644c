#pragma once
// Nearest-prototype classifier of the 37 OCR-B glyphs of the MRZ over normalised cell images,
// with one set of prototypes per kind of image (sharp print; zones photographed small).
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

    // Another model's prototypes as a set of their own: a line is read with one set, never a mix,
    // since a blurred M's prototype stands closer to a sharp N than the sharp M's do. `stretch`
    // scales the set's distances to a perfect match into the first set's terms.
    void addSet(const GlyphModel& other, float stretch);
    int sets() const { return static_cast<int>(sets_.size()); }

    ClassScores classify(const Feature& f, int set = 0) const;
    // Over the top `rows` grid rows alone, `f` normalised over them: a glyph whose foot the
    // page's edge cut off.
    ClassScores classifyTop(const Feature& f, int rows, int set = 0) const;
    bool empty() const { return sets_.empty(); }

private:
    struct PrototypeSet {
        std::vector<std::pair<int, Feature>> prototypes;
        int perClass = 0;
        float stretch = 1.0f;
    };
    std::vector<PrototypeSet> sets_;
};

// The model pelmora-ocr reads with: the sharp set, and the set learnt from photographed zones.
GlyphModel mrzGlyphModel(std::string_view sharpPgm, std::string_view photoPgm);

}  // namespace pelmora::ocr
