#pragma once
// Linear discriminants between pairs of OCR-B glyphs that blur makes alike (M, N and H; Z and
// I): nearest prototypes weigh every pixel of a cell alike, while the few pixels where the two
// glyphs differ (an M's middle vertex, an H's bar, an N's diagonal) decide between them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyph_model.h"

namespace pelmora::ocr {

class GlyphPairs {
public:
    // The committed discriminants: one line per pair, "A B bias w1 ... w280".
    static GlyphPairs fromText(std::string_view text);
    std::string toText() const;

    // Fisher's discriminant per pair, its covariance shrunk towards the identity (280 pixels
    // against a few thousand samples), scaled so that the two classes' mean samples lie at +1
    // (the first glyph) and -1.
    static GlyphPairs train(const std::vector<std::pair<Feature, int>>& samples,
                            const std::vector<std::pair<char, char>>& pairs);

    // How far `f` leans to `a` rather than `b`, in those terms; nothing for a pair without a
    // discriminant.
    std::optional<float> lean(const Feature& f, char a, char b) const;

private:
    struct Pair {
        char a, b;
        float bias;
        Feature w;
    };
    std::vector<Pair> pairs_;
};

}  // namespace pelmora::ocr
