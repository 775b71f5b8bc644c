#pragma once
// Finding the machine-readable zone on a prepared page and cutting its lines into 44 glyph cells.
#include <optional>
#include <vector>

#include "glyph_model.h"
#include "page_preparer.h"
#include "pix.h"

namespace pelmora::ocr {

inline constexpr int kTd3Length = 44;

struct LineBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Replaces pairs of `items` for which `joinable` holds by `join` of them until none is left:
// pieces of one text row that a wide gap split. Always the first such pair in the order of the
// items (the pair's items in that order), as a scan that starts over after each join would take
// it, without starting over: the pairs before the joined item were checked already, and it is the
// only one that changed. The security print of a real page makes thousands of pieces.
template <typename T, typename Joinable, typename Join>
void joinAll(std::vector<T>& items, Joinable joinable, Join join) {
    std::size_t i = 0;
    std::optional<std::size_t> changed;
    while (true) {
        if (changed) {
            const std::size_t k = *changed;
            changed.reset();
            for (std::size_t a = 0; a < k && !changed; ++a)
                if (joinable(items[a], items[k])) {
                    items[a] = join(items[a], items[k]);
                    items.erase(items.begin() + static_cast<long>(k));
                    changed = a;
                }
            if (changed) continue;
            i = k;
        }
        if (i >= items.size()) return;
        for (std::size_t j = i + 1; j < items.size() && !changed; ++j)
            if (joinable(items[i], items[j])) {
                items[i] = join(items[i], items[j]);
                items.erase(items.begin() + static_cast<long>(j));
                changed = i;
            }
        if (!changed) ++i;
    }
}

// Long, thin text lines of `rows` (a page's rowInk) that could be MRZ lines, top to bottom.
std::vector<LineBox> findMrzCandidates(Pix* rows);

// Whether glare may have broken the zone's glyphs into pieces. Likely: a piece that stands
// clearly off the pitch from the glyph before it is taken for part of a glyph, not for the next
// one; counted, a few such pieces put the rest of the row a cell or more on.
enum class Glare { No, Likely };

// Pairs of candidates (indices into `lines`) stacked as the two lines of a TD3 zone, bottom-most first.
std::vector<std::pair<int, int>> mrzPairs(const std::vector<LineBox>& lines);

// The 44 cells of the line in `box`, as features; nothing when the line cannot be cut into a
// regular grid of 44 cells. `dx`, `dy` move every cell by that part of the pitch and of the glyph
// height: where the grid drifts from the glyphs, one of a few shifted looks still sits on each glyph.
// `from` is the grid cell the line begins at: -1 where its first glyph was too faint to count and
// the grid begins at the second. `ink`, when given, gets each cell's darkest ink (0 to 1 of the
// line's contrast).
// `heights`, when given: `measured` gets the height of the line's tallest glyphs. Where `whole`
// is given (the other line's) and the page ends less than that below the tops of three or more
// glyphs (a dark run wider than any glyph, the table beyond the page's edge, or the photo's own
// edge), the photo cut their feet off: the cells are cut as tall as `whole` from the glyphs'
// tops, and `rowsSeen` gets the grid rows of each above the page's end.
struct GlyphHeights {
    double whole = 0;
    double measured = 0;
    std::vector<int> rowsSeen;
};
std::optional<std::vector<Feature>> cellFeatures(Pix* page, const LineBox& box, double dx = 0, double dy = 0,
                                                 int from = 0, Glare glare = Glare::No,
                                                 std::vector<float>* ink = nullptr, GlyphHeights* heights = nullptr);

}  // namespace pelmora::ocr
