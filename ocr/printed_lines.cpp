#include "printed_lines.h"

#include <algorithm>

#include "page_preparer.h"

namespace pelmora::ocr {

std::vector<LineBox> printedLines(Pix* page, const LineBox& region, int glyphHeight) {
    std::vector<LineBox> out;
    if (region.w <= 0 || region.h <= 0 || glyphHeight <= 0) return out;
    BOX* box = boxCreate(region.x, region.y, region.w, region.h);
    PixPtr crop(pixClipRectangle(page, box, nullptr));
    boxDestroy(&box);
    if (!crop) return out;
    // Smoothed first: the grain of a noisy photo otherwise makes specks that join the rows.
    PixPtr smooth(pixBlockconv(crop.get(), 1, 1));
    PixPtr mask = inkMask(smooth ? smooth.get() : crop.get());
    if (!mask) return out;
    const int low = std::max(2, glyphHeight / 4), high = glyphHeight * 3 / 2;
    l_int32 changed = 0;
    PixPtr notSpecks(pixSelectBySize(mask.get(), 1, low, 8, L_SELECT_HEIGHT, L_SELECT_IF_GTE, &changed));
    PixPtr glyphs(notSpecks ? pixSelectBySize(notSpecks.get(), 1, high, 8, L_SELECT_HEIGHT, L_SELECT_IF_LTE, &changed)
                            : nullptr);
    if (!glyphs) return out;
    // Glyphs and the words of a line closed up into one piece; lines stay apart.
    PixPtr rows(pixCloseBrick(nullptr, glyphs.get(), std::max(3, glyphHeight), 1));
    BoxaPtr boxes(rows ? pixConnComp(rows.get(), nullptr, 8) : nullptr);
    if (!boxes) return out;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
        // A slightly turned line stands taller than its glyphs.
        if (h < low || h > 2 * high || w < 2 * h) continue;
        out.push_back({region.x + x, region.y + y, w, h});
    }
    std::ranges::sort(out, [](const LineBox& a, const LineBox& b) { return a.y + a.h / 2 < b.y + b.h / 2; });
    return out;
}

}  // namespace pelmora::ocr
