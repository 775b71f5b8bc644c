/*
 * Finds long, thin rows of ink, pairs those that could be the two lines of a machine-readable
 * zone, and cuts each pair out of the page as a straightened grey band. Connected components
 * become fitted lines, pieces of one row are joined, and what remains is filtered by length and
 * sorted by height on the page. Both public band functions start from these rows and end in the
 * same cutting step, one with two found rows, the other with a found row and an assumed one below
 * it. Row coordinates measured on the ink image are used directly on the page, so the two images
 * must share one scale and origin.
 */
#include "mrz_band.h"

#include <algorithm>
#include <cmath>

#include "mrz_lines.h"
#include "page_preparer.h"

namespace pelmora::ocr {
namespace {

// Least-squares line through the middles of a component's columns; its height is the median
// column extent, which a slant does not inflate as a bounding box would.
std::optional<TextRow> rowOf(Pix* component, int left, int top) {
    // The fit runs in the component's own coordinates, and only the finished line is moved to the
    // page.
    int w = pixGetWidth(component), h = pixGetHeight(component);
    l_uint32* data = pixGetData(component);
    int wpl = pixGetWpl(component);
    std::vector<double> extents;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int x = 0; x < w; ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < h; ++y)
            if (GET_DATA_BIT(data + y * wpl, x)) {
                if (first < 0) first = y;
                last = y;
            }
        if (first < 0) continue;
        double mid = (first + last) / 2.0;
        // Both ends count: ink from y = 3 to y = 9 is 7 high with its middle at 6. Gaps inside the
        // column are ignored.
        extents.push_back(last - first + 1);
        n += 1;
        sx += x;
        sy += mid;
        sxx += static_cast<double>(x) * x;
        sxy += x * mid;
    }
    // The denominator of the slope. It is zero when all columns share one x, so at least two inked
    // columns are needed.
    double den = n * sxx - sx * sx;
    if (n < 2 || den <= 0) return std::nullopt;
    std::nth_element(extents.begin(), extents.begin() + static_cast<long>(extents.size() / 2), extents.end());
    TextRow row;
    row.b = (n * sxy - sx * sy) / den;
    // Moves the intercept to page coordinates. With a local intercept of 5, slope 0.1, left 100
    // and top 200 it becomes 5 + 200 - 10 = 195, and at x = 100 the line is at 205, which is top +
    // 5.
    row.a = (sy - row.b * sx) / n + top - row.b * left;
    row.x0 = left;
    row.x1 = left + w;
    row.height = extents[extents.size() / 2];
    return row;
}

// Pieces of one row that a wider gap split: collinear, of one height, close end to end.
bool joinable(const TextRow& p, const TextRow& q, double reach) {
    const TextRow& left = p.x0 <= q.x0 ? p : q;
    const TextRow& right = p.x0 <= q.x0 ? q : p;
    // A negative gap is an overlap, allowed up to half the right piece's length. The vertical
    // offset is compared where the right piece starts, so two slanted pieces of one row still
    // match.
    double gap = right.x0 - left.x1, h = std::min(p.height, q.height);
    return gap < 3 * reach && gap > -0.5 * (right.x1 - right.x0) && std::fabs(left.yAt(right.x0) - right.yAt(right.x0)) < 0.5 * h &&
           std::max(p.height, q.height) < 1.6 * h && std::fabs(p.b - q.b) < 0.05;
}

TextRow joined(const TextRow& p, const TextRow& q) {
    // The line through the two pieces' middles, each weighted by its length.
    double wp = p.x1 - p.x0, wq = q.x1 - q.x0;
    double mpx = (p.x0 + p.x1) / 2, mqx = (q.x0 + q.x1) / 2;
    TextRow r;
    r.x0 = std::min(p.x0, q.x0);
    r.x1 = std::max(p.x1, q.x1);
    // Middles at nearly the same x would make the quotient explode, so the pieces' own slopes are
    // averaged by length instead.
    r.b = std::fabs(mqx - mpx) > 1 ? (q.yAt(mqx) - p.yAt(mpx)) / (mqx - mpx) : (wp * p.b + wq * q.b) / (wp + wq);
    r.a = (wp * (p.yAt(mpx) - r.b * mpx) + wq * (q.yAt(mqx) - r.b * mqx)) / (wp + wq);
    // Keeps the taller height, which later joins and the length filter then measure against.
    r.height = std::max(p.height, q.height);
    return r;
}

}  // namespace

std::vector<TextRow> findTextRows(Pix* rowInk) {
    int width = pixGetWidth(rowInk);
    const int reach = rowReach(width);
    Pixa* parts = nullptr;
    BoxaPtr boxes(pixConnComp(rowInk, &parts, 8));
    // Takes ownership before the null test below, so the early return frees the components too.
    PixaPtr owned(parts);
    std::vector<TextRow> rows;
    if (!boxes || !parts) return rows;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
        // Only specks are dropped here. The length a whole row needs is asked for after joining,
        // since a split row arrives as short pieces.
        if (w < width * 0.05) continue;
        PixPtr part(pixaGetPix(parts, i, L_CLONE));
        auto row = rowOf(part.get(), x, y);
        // On a 1000 pixel wide image a piece must be 6 to 80 pixels high, and at 20 high at least
        // 60 long.
        if (row && row->height >= 6 && row->height <= width * 0.08 && w >= 3 * row->height && std::fabs(row->b) < 0.22)
            rows.push_back(*row);
    }
    joinAll(rows, [&](const TextRow& p, const TextRow& q) { return joinable(p, q, reach); }, joined);
    // Both limits apply: at width 1000, a row 300 long and 30 high passes the first but fails the
    // second, which asks for 360.
    std::erase_if(rows, [&](const TextRow& r) { return r.x1 - r.x0 < width * 0.3 || r.x1 - r.x0 < 12 * r.height; });
    std::sort(rows.begin(), rows.end(), [](const TextRow& p, const TextRow& q) { return p.yAt(p.x0) < q.yAt(q.x0); });
    return rows;
}

// The upright box around a slanted row: half a height above its higher end and below its lower
// one.
static LineBox boundsOf(const TextRow& r) {
    double y0 = std::min(r.yAt(r.x0), r.yAt(r.x1)) - r.height / 2, y1 = std::max(r.yAt(r.x0), r.yAt(r.x1)) + r.height / 2;
    return {static_cast<int>(r.x0), static_cast<int>(y0), static_cast<int>(r.x1 - r.x0), static_cast<int>(y1 - y0)};
}

// The band around rows `top` and `bottom`, cut square to them.
static std::optional<Band> bandOf(Pix* page, const TextRow& top, const TextRow& bottom) {
    const int pw = pixGetWidth(page), ph = pixGetHeight(page);
    const double h = (top.height + bottom.height) / 2;
    const double mid = (top.x0 + top.x1 + bottom.x0 + bottom.x1) / 4;
    // The line distance is taken at the mean x of the four row ends, as the rows need not be quite
    // parallel.
    const double dy = bottom.yAt(mid) - top.yAt(mid);
    // The quadrilateral: each row's own ends, half a line beyond its edges and a glyph to the sides.
    double length = (top.x1 - top.x0 + bottom.x1 - bottom.x0) / 2;
    // A passport's MRZ line has 44 characters, so a 44th of the mean row length estimates the
    // glyph pitch.
    double glyph = length / 44, mx = 0.7 * glyph, my = 0.9 * h;
    double lx = std::min(top.x0, bottom.x0) - mx, rx = std::max(top.x1, bottom.x1) + mx;
    double src[4][2] = {
        {lx, top.yAt(lx) - my}, {rx, top.yAt(rx) - my}, {rx, bottom.yAt(rx) + my}, {lx, bottom.yAt(lx) + my}};
    double bx0 = pw, by0 = ph, bx1 = 0, by1 = 0;
    for (auto& p : src) {
        bx0 = std::min(bx0, p[0]);
        by0 = std::min(by0, p[1]);
        bx1 = std::max(bx1, p[0]);
        by1 = std::max(by1, p[1]);
    }
    // Corners may fall outside the page. The clip is held to it, with a few spare pixels around
    // the quadrilateral.
    int cx0 = std::max(0, static_cast<int>(bx0) - 4), cy0 = std::max(0, static_cast<int>(by0) - 4);
    int cx1 = std::min(pw, static_cast<int>(bx1) + 5), cy1 = std::min(ph, static_cast<int>(by1) + 5);
    // Narrower than 44 pixels would leave less than one pixel per glyph.
    if (cx1 - cx0 < 44 || cy1 - cy0 < 8) return std::nullopt;
    BOX* clip = boxCreate(cx0, cy0, cx1 - cx0, cy1 - cy0);
    PixPtr crop(pixClipRectangle(page, clip, nullptr));
    boxDestroy(&clip);
    if (!crop) return std::nullopt;
    // Small bands are upscaled; the output of the projective map is the crop's size, so the
    // crop gets room for the straightened band.
    double scale = std::clamp(kBandPitch / glyph, 1.0, 4.0);
    // A 16 pixel pitch is doubled to 32, one of 40 stays as it is, and one of 5 stops at the
    // fourfold limit, giving 20.
    int outW = static_cast<int>((rx - lx) * scale), outH = static_cast<int>((dy + h + 2 * my) * scale);
    PixPtr scaled(pixScale(crop.get(), static_cast<float>(scale), static_cast<float>(scale)));
    if (!scaled) return std::nullopt;
    int sw = std::max<int>(pixGetWidth(scaled.get()), outW), sh = std::max<int>(pixGetHeight(scaled.get()), outH);
    PixPtr canvas(pixCreate(sw, sh, 8));
    // White, so that canvas the crop does not cover looks like blank paper.
    pixSetAll(canvas.get());
    pixRasterop(canvas.get(), 0, 0, pixGetWidth(scaled.get()), pixGetHeight(scaled.get()), PIX_SRC, scaled.get(), 0, 0);
    Pta* from = ptaCreate(4);
    Pta* to = ptaCreate(4);
    double dst[4][2] = {{0, 0},
                        {static_cast<double>(outW), 0},
                        {static_cast<double>(outW), static_cast<double>(outH)},
                        {0, static_cast<double>(outH)}};
    for (int k = 0; k < 4; ++k) {
        // Page corners become canvas corners by taking off the clip's origin and then scaling. src
        // and dst list them in the same order, clockwise from the top left.
        ptaAddPt(from, static_cast<float>((src[k][0] - cx0) * scale), static_cast<float>((src[k][1] - cy0) * scale));
        ptaAddPt(to, static_cast<float>(dst[k][0]), static_cast<float>(dst[k][1]));
    }
    // Leptonica takes the destination points first, then the source points. Pixels mapped from
    // outside the canvas become white.
    PixPtr straight(pixProjectivePtaGray(canvas.get(), to, from, 255));
    ptaDestroy(&from);
    ptaDestroy(&to);
    if (!straight) return std::nullopt;
    BOX* keep = boxCreate(0, 0, outW, outH);
    PixPtr band(pixClipRectangle(straight.get(), keep, nullptr));
    boxDestroy(&keep);
    if (!band) return std::nullopt;
    // The two boxes and the slant describe the page, not the straightened band.
    return Band{std::move(band), boundsOf(top), boundsOf(bottom), (top.b + bottom.b) / 2};
}

std::vector<Band> rectifiedBands(Pix* page, Pix* rowInk, int maxBands) {
    auto rows = findTextRows(rowInk);
    std::vector<Band> bands;
    // Starts with the lowest row as the bottom line and tries the rows above it from the nearest
    // up, so maxBands cuts off the pairs highest on the page.
    for (int j = static_cast<int>(rows.size()) - 1; j >= 0; --j)
        for (int i = j - 1; i >= 0 && static_cast<int>(bands.size()) < maxBands; --i) {
            const auto &top = rows[i], &bottom = rows[j];
            // The tests below scale with this mean height: at 20 pixels, the rows' middles must
            // lie 22 to 76 apart.
            double h = (top.height + bottom.height) / 2;
            double mid = (top.x0 + top.x1 + bottom.x0 + bottom.x1) / 4;
            double dy = bottom.yAt(mid) - top.yAt(mid);
            // Negative when the rows do not share any x, which fails the overlap test below.
            double overlap = std::min(top.x1, bottom.x1) - std::max(top.x0, bottom.x0);
            double shorter = std::min(top.x1 - top.x0, bottom.x1 - bottom.x0);
            double longer = std::max(top.x1 - top.x0, bottom.x1 - bottom.x0);
            // A row's height is its glyphs' own, which a blurred photo shrinks: issuers that space
            // the lines widely stand more than three of those apart.
            if (dy < 1.1 * h || dy > 3.8 * h || overlap < 0.6 * shorter || shorter < 0.7 * longer ||
                std::fabs(top.b - bottom.b) > 0.05)
                continue;
            // A pair that cannot be cut out is passed over and does not count towards maxBands.
            if (auto band = bandOf(page, top, bottom)) bands.push_back(std::move(*band));
        }
    return bands;
}

std::vector<Band> bandsBelowLongRows(Pix* page, Pix* rowInk, double apart) {
    auto rows = findTextRows(rowInk);
    std::erase_if(rows, [&](const TextRow& r) { return r.x1 - r.x0 < pixGetWidth(page) / 2; });
    // Rows are sorted top to bottom, so the last two are the lowest. Their bands come out upper
    // row first, unlike those of rectifiedBands.
    if (rows.size() > 2) rows.erase(rows.begin(), rows.end() - 2);
    std::vector<Band> bands;
    for (const auto& top : rows) {
        // The assumed line copies the found row's ends, slope and height and is only moved down:
        // at height 20 and apart 2, by 40 pixels. The band's line2 is therefore a guess, and may
        // lie past the page's edge.
        TextRow below = top;
        below.a += apart * top.height;
        if (auto band = bandOf(page, top, below)) bands.push_back(std::move(*band));
    }
    return bands;
}

}  // namespace pelmora::ocr
