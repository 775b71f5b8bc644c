#pragma once
// The two-line machine-readable zone found by its texture and cut out square to its lines:
// for pages that are still turned, photographed at an angle, or small.
#include <vector>

#include "mrz_lines.h"
#include "pix.h"

namespace pelmora::ocr {

// A long run of glyphs of one height, as the line through its middle: y = a + b x, x0 <= x <= x1.
struct TextRow {
    double x0 = 0, x1 = 0, a = 0, b = 0, height = 0;
    double yAt(double x) const { return a + b * x; }
};

// Rows of `rowInk` (a page's) long and thin enough to be MRZ lines (any slant up to about 12°),
// top to bottom.
std::vector<TextRow> findTextRows(Pix* rowInk);

struct Band {
    PixPtr gray;
    LineBox line1, line2;  // where the two rows lie on the page
    double slant = 0;      // the rows' mean slope on the page, dy/dx
};

// Each pair of rows stacked like the two MRZ lines, mapped by a homography from the quadrilateral
// around them onto an upright grey band at no less than kBandPitch pixels per glyph. Bottom-most
// pairs first.
inline constexpr int kBandPitch = 32;
std::vector<Band> rectifiedBands(Pix* page, Pix* rowInk, int maxBands);

// The band from each of the two lowest long rows to where a row `apart` glyph heights below it
// would lie: line 1 and what a photo left of a line 2 it cut off.
std::vector<Band> bandsBelowLongRows(Pix* page, Pix* rowInk, double apart);

}  // namespace pelmora::ocr
