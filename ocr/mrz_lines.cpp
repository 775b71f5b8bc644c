#include "mrz_lines.h"

#include "page_preparer.h"

#include <algorithm>
#include <cmath>

namespace pelmora::ocr {
namespace {

// A glyph whose page ends less than this part of the other line's height below its top was cut.
constexpr double kCutGlyphs = 0.9;
// A dark run along a row this many glyph heights long is no glyph's.
constexpr double kEdgeRun = 4.0;

struct Rect {
    int x0, y0, x1, y1;  // inclusive-exclusive
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

std::vector<Rect> components(Pix* binary) {
    std::vector<Rect> out;
    BoxaPtr boxes(pixConnCompBB(binary, 8));
    if (!boxes) return out;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
        out.push_back({x, y, x + w, y + h});
    }
    return out;
}

// Otsu's threshold over the grey histogram.
int otsu(Pix* gray, int& darkLevel, int& paperLevel) {
    std::array<double, 256> hist{};
    double total = 0;
    l_uint32* data = pixGetData(gray);
    int wpl = pixGetWpl(gray), w = pixGetWidth(gray), h = pixGetHeight(gray);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            hist[GET_DATA_BYTE(data + y * wpl, x)] += 1;
            total += 1;
        }
    double sumAll = 0;
    for (int i = 0; i < 256; ++i) sumAll += i * hist[i];
    double wB = 0, sumB = 0, best = -1;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        wB += hist[t];
        if (wB == 0 || wB == total) continue;
        sumB += t * hist[t];
        double mB = sumB / wB, mF = (sumAll - sumB) / (total - wB);
        double between = wB * (total - wB) * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    // Ink and paper levels: the medians on each side of the threshold.
    auto median = [&](int from, int to) {
        double n = 0, acc = 0;
        for (int i = from; i < to; ++i) n += hist[i];
        for (int i = from; i < to; ++i) {
            acc += hist[i];
            if (acc >= n / 2) return i;
        }
        return (from + to) / 2;
    };
    darkLevel = median(0, threshold + 1);
    paperLevel = median(threshold + 1, 256);
    return threshold;
}

// y at `x` of the line fitted to `pts` near x (Gaussian weights of width `reach`): follows a
// bent row, and is the straight fit where the row is straight.
double localLine(const std::vector<std::pair<double, double>>& pts, double x, double reach) {
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [px, py] : pts) {
        double u = (px - x) / reach, w = std::exp(-0.5 * u * u) + 1e-6;
        double d = px - x;
        sw += w;
        sx += w * d;
        sy += w * py;
        sxx += w * d * d;
        sxy += w * d * py;
    }
    double den = sw * sxx - sx * sx;
    if (den <= 1e-9 * sw * sw) return sy / sw;
    return (sy * sxx - sx * sxy) / den;  // the intercept at d = 0
}

// Glyph centres along a row, x(i) = (a + b i) / (1 + c i): a row photographed at an angle is
// foreshortened, its glyphs closer together at the far end, which a straight line x = a + b i fits
// at neither end.
struct Grid {
    double a = 0, b = 0, c = 0;
    double at(double i) const { return (a + b * i) / (1 + c * i); }
    double indexOf(double x) const { return (x - a) / (b - c * x); }
};

// Least squares of x (1 + c i) = a + b i, i.e. x = a + b i - c i x, over (index, centre) pairs.
std::optional<Grid> fitProjective(const std::vector<std::pair<double, double>>& pts, bool projective) {
    if (pts.size() < 3) return std::nullopt;
    // Normal equations of the three (or two) unknowns.
    double m[3][4] = {};
    for (auto [i, x] : pts) {
        double row[3] = {1, i, -i * x};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) m[r][k] += row[r] * row[k];
            m[r][3] += row[r] * x;
        }
    }
    int n = projective ? 3 : 2;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (std::fabs(m[pivot][col]) < 1e-12) return std::nullopt;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < n; ++r)
            if (r != col) {
                double f = m[r][col] / m[col][col];
                for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
            }
    }
    Grid g{m[0][3] / m[0][0], m[1][3] / m[1][1], projective ? m[2][3] / m[2][2] : 0};
    if (std::fabs(g.c) * kTd3Length > 0.5) return std::nullopt;  // a pitch that halves along the row
    return g;
}

// The 44-cell grid of a row from its glyph-sized pieces. Indices are counted piece by piece, each
// step in the pitch of the steps just before it, so that a pitch that changes along the row does
// not put the far glyphs one cell off; then the fit is refined against its own cells.
std::optional<Grid> fitGrid(const std::vector<Rect>& glyphs, int left, double pitch, Glare glare) {
    std::vector<double> centres;
    for (const auto& g : glyphs)
        if (g.w() <= 1.2 * pitch) centres.push_back((g.x0 + g.x1) / 2.0);
    std::sort(centres.begin(), centres.end());
    if (centres.size() < 10) return std::nullopt;
    std::vector<std::pair<double, double>> fitted;
    // The first whole glyph may stand a cell or more in, after a piece too wide to count.
    double index = std::max(0.0, std::round((centres[0] - left - 0.5 * pitch) / pitch)), local = pitch;
    fitted.emplace_back(index, centres[0]);
    for (std::size_t k = 1; k < centres.size(); ++k) {
        double step = centres[k] - fitted.back().second;
        double cells = std::round(step / local);
        if (cells < 1) continue;  // a second piece of the same glyph
        if (glare == Glare::Likely && cells == 1 && std::fabs(step / local - 1) > 0.15) continue;
        index += cells;
        if (index >= kTd3Length) break;
        if (cells == 1) local = 0.7 * local + 0.3 * step;
        fitted.emplace_back(index, centres[k]);
    }
    std::optional<Grid> grid;
    for (int iter = 0; iter < 3; ++iter) {
        if (fitted.size() < 10) return std::nullopt;
        // The foreshortening is only trusted over a row that spans most of its cells.
        bool spread = fitted.back().first - fitted.front().first >= kTd3Length / 2;
        grid = fitProjective(fitted, spread);
        if (!grid) return std::nullopt;
        fitted.clear();
        for (double cx : centres) {
            double i = std::round(grid->indexOf(cx));
            if (i < 0 || i >= kTd3Length) continue;
            double cellPitch = grid->at(i + 0.5) - grid->at(i - 0.5);
            if (std::fabs(cx - grid->at(i)) <= 0.3 * cellPitch) fitted.emplace_back(i, cx);
        }
    }
    for (double i : {0.0, kTd3Length - 1.0}) {
        double p = grid->at(i + 0.5) - grid->at(i - 0.5);
        if (p < 0.7 * pitch || p > 1.4 * pitch) return std::nullopt;
    }
    return grid;
}

}  // namespace

std::vector<LineBox> findMrzCandidates(Pix* rows) {
    int width = pixGetWidth(rows);
    const int reach = rowReach(width);
    auto rects = components(rows);
    // Glue pieces of one row that a wider gap split.
    std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.x0 < b.x0; });
    joinAll(
        rects,
        [&](const Rect& a, const Rect& b) {
            int overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            int gap = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
            return overlap > 0.6 * std::min(a.h(), b.h()) && gap < 3 * reach &&
                   std::max(a.h(), b.h()) < 1.6 * std::min(a.h(), b.h());
        },
        [](const Rect& a, const Rect& b) {
            return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        });
    std::vector<LineBox> lines;
    for (const auto& r : rects)
        if (r.w() >= width * 0.3 && r.h() >= 8 && r.h() <= width * 0.08 && r.w() >= 12 * r.h())
            lines.push_back({r.x0, r.y0, r.w(), r.h()});
    std::sort(lines.begin(), lines.end(), [](const LineBox& a, const LineBox& b) { return a.y < b.y; });
    return lines;
}

std::vector<std::pair<int, int>> mrzPairs(const std::vector<LineBox>& lines) {
    std::vector<std::pair<int, int>> pairs;
    for (int j = static_cast<int>(lines.size()) - 1; j >= 0; --j)
        for (int i = j - 1; i >= 0; --i) {
            const auto &a = lines[i], &b = lines[j];
            double h = (a.h + b.h) / 2.0;
            double dy = (b.y + b.h / 2.0) - (a.y + a.h / 2.0);
            int overlap = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
            // Lines of one length, or starting at one left edge: faint fillers may have cut one short.
            const bool sameLength = std::min(a.w, b.w) >= 0.7 * std::max(a.w, b.w);
            const bool sameStart = std::abs(a.x - b.x) <= 2 * h && std::min(a.w, b.w) >= 0.35 * std::max(a.w, b.w);
            if (dy >= 1.1 * h && dy <= 3.2 * h && overlap >= 0.6 * std::min(a.w, b.w) && (sameLength || sameStart))
                pairs.emplace_back(i, j);
        }
    return pairs;
}

std::optional<std::vector<Feature>> cellFeatures(Pix* page, const LineBox& box, double dx, double dy, int from,
                                                 Glare glare, std::vector<float>* ink, GlyphHeights* heights) {
    int pw = pixGetWidth(page), ph = pixGetHeight(page);
    int mx = std::max(4, box.w / 30), my = std::max(3, box.h / 3);
    int x0 = std::max(0, box.x - mx), y0 = std::max(0, box.y - my);
    // Further on the right: faint fillers at a line's end may have been left out of its box.
    int x1 = std::min(pw, box.x + 2 * box.w), y1 = std::min(ph, box.y + box.h + my);
    BOX* cropBox = boxCreate(x0, y0, x1 - x0, y1 - y0);
    PixPtr crop(pixClipRectangle(page, cropBox, nullptr));
    boxDestroy(&cropBox);
    if (!crop) return std::nullopt;
    int cw = pixGetWidth(crop.get()), ch = pixGetHeight(crop.get());

    int darkest = 0, paper = 255;
    int threshold = otsu(crop.get(), darkest, paper);
    if (paper - darkest < 30) return std::nullopt;
    PixPtr binary(pixThresholdToBinary(crop.get(), threshold + 1));
    // Where the page ends below each column: the first row of a dark run longer than a few glyphs
    // (the table beyond the page's edge, which the glyphs' feet run into), or the photo's own
    // edge. Left out, the glyphs stand apart from it.
    std::vector<double> pageEnd;
    if (heights && heights->whole > 0) {
        pageEnd.assign(static_cast<std::size_t>(cw), y1 == ph ? static_cast<double>(ch) : 1e9);
        l_uint32* bits = pixGetData(binary.get());
        const int bitsWpl = pixGetWpl(binary.get());
        const int longest = static_cast<int>(kEdgeRun * box.h);
        for (int y = 0; y < ch; ++y) {
            l_uint32* row = bits + y * bitsWpl;
            for (int x = 0; x < cw;) {
                if (!GET_DATA_BIT(row, x)) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < cw && GET_DATA_BIT(row, end)) ++end;
                if (end - x >= longest)
                    for (int k = x; k < end; ++k) {
                        pageEnd[static_cast<std::size_t>(k)] =
                            std::min(pageEnd[static_cast<std::size_t>(k)], double(y));
                        CLEAR_DATA_BIT(row, k);
                    }
                x = end;
            }
        }
    }
    auto rects = components(binary.get());

    // Glyph-sized pieces near the line's middle; one that touches a side of the crop is the
    // edge of the page or of a cut-out band, not a glyph.
    double lineMid = (box.y - y0) + box.h / 2.0;
    std::vector<Rect> glyphs;
    for (const auto& r : rects) {
        double mid = (r.y0 + r.y1) / 2.0;
        if (r.h() >= 0.3 * box.h && r.h() <= 1.5 * box.h && std::fabs(mid - lineMid) < 0.45 * box.h &&
            r.w() <= 2.5 * box.h && r.x0 > 0 && r.x1 < cw)
            glyphs.push_back(r);
    }
    if (glyphs.size() < 12) return std::nullopt;
    int left = cw, right = 0;
    for (const auto& g : glyphs) {
        left = std::min(left, g.x0);
        right = std::max(right, g.x1);
    }
    // A 44-cell grid: glyph centres at a + b*i, fitted to the single-glyph pieces. The pitch is
    // the line's span over 44, unless neighbouring glyphs stand clearly closer or further apart:
    // then the span has lost faint fillers at its end, or gained a mark beside the line.
    double pitch = (right - left) / 43.6;
    std::vector<double> centres, steps;
    for (const auto& g : glyphs) centres.push_back((g.x0 + g.x1) / 2.0);
    std::sort(centres.begin(), centres.end());
    for (std::size_t k = 1; k < centres.size(); ++k)
        // OCR-B's pitch is some 0.9 of its glyphs' height.
        if (double step = centres[k] - centres[k - 1]; step > 0.5 * box.h && step < 1.4 * box.h) steps.push_back(step);
    if (steps.size() >= 12) {
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
        double typical = steps[steps.size() / 2];
        if (std::fabs(typical - pitch) > 0.025 * pitch) pitch = typical;
    }
    if (pitch < 4) return std::nullopt;
    auto grid = fitGrid(glyphs, left, pitch, glare);
    if (!grid) return std::nullopt;

    // Top and bottom of the full-height glyphs, followed along the row: a page that does not lie
    // flat bends its lines, which no one straight line fits at both ends.
    std::vector<int> glyphHeights;
    for (const auto& g : glyphs) glyphHeights.push_back(g.h());
    std::nth_element(glyphHeights.begin(), glyphHeights.begin() + static_cast<long>(glyphHeights.size() * 9 / 10),
                     glyphHeights.end());
    const int tall = glyphHeights[glyphHeights.size() * 9 / 10];
    if (heights) {
        heights->measured = tall;
        heights->rowsSeen.clear();
    }
    std::vector<std::pair<double, double>> tops, bottoms;
    for (const auto& g : glyphs)
        if (g.h() >= 0.8 * tall && g.h() <= 1.2 * tall) {
            double cx = (g.x0 + g.x1) / 2.0;
            tops.emplace_back(cx, g.y0);
            bottoms.emplace_back(cx, g.y1);
        }
    if (tops.size() < 2) return std::nullopt;
    const double reach = 8 * pitch;
    l_uint32* data = pixGetData(crop.get());
    int wpl = pixGetWpl(crop.get());
    auto grey = [&](int xi, int yi) {
        return static_cast<double>(GET_DATA_BYTE(data + std::clamp(yi, 0, ch - 1) * wpl, std::clamp(xi, 0, cw - 1)));
    };
    // Interpolated between pixel centres: a glyph a few pixels tall sampled 20 times over would
    // otherwise come out in blocks that match no prototype.
    auto darkness = [&](double x, double y) {
        x -= 0.5;
        y -= 0.5;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        double v = (1 - fy) * ((1 - fx) * grey(x0, y0) + fx * grey(x0 + 1, y0)) +
                   fy * ((1 - fx) * grey(x0, y0 + 1) + fx * grey(x0 + 1, y0 + 1));
        return std::clamp((paper - v) / static_cast<double>(paper - darkest), 0.0, 1.0);
    };

    std::vector<double> edges;
    int cutCells = 0;
    if (!pageEnd.empty())
        for (int i = from; i < from + kTd3Length; ++i) {
            double c = grid->at(i), b = grid->at(i + 0.5) - grid->at(i - 0.5);
            double top = localLine(tops, c, reach), edge = 1e9;
            for (int x = std::max(0, static_cast<int>(c - 0.5 * b)); x < std::min(cw, static_cast<int>(c + 0.5 * b));
                 ++x)
                edge = std::min(edge, pageEnd[static_cast<std::size_t>(x)]);
            edges.push_back(edge);
            if (edge < top + kCutGlyphs * heights->whole) ++cutCells;
        }
    const bool cut = cutCells >= 3;

    std::vector<Feature> cells;
    if (ink) ink->clear();
    for (int i = from; i < from + kTd3Length; ++i) {
        double c = grid->at(i), b = grid->at(i + 0.5) - grid->at(i - 0.5);
        double top = localLine(tops, c, reach), bottom = localLine(bottoms, c, reach);
        if (cut) bottom = top + heights->whole;
        double glyphH = bottom - top;
        if (glyphH < 4) return std::nullopt;
        double yTop = top + (dy - 0.12) * glyphH, yBottom = bottom + (dy + 0.12) * glyphH;
        const double seen = cut ? edges[i - from] : bottom + glyphH;
        if (cut)
            heights->rowsSeen.push_back(static_cast<int>(
                std::clamp(std::floor((seen - yTop) / ((yBottom - yTop) / kGridH)), 0.0, double{kGridH})));
        // Centre the cell on its ink: the grid is only as good as its fit.
        double mass = 0, moment = 0;
        for (double y = top; y < std::min(bottom, seen); y += 1)
            for (double x = c - 0.5 * b; x < c + 0.5 * b; x += 1) {
                double d = darkness(x, y);
                mass += d;
                moment += d * x;
            }
        if (mass > 0) c += std::clamp(moment / mass - c, -0.2 * b, 0.2 * b);
        c += dx * b;
        Feature f{};
        double sx = b / kGridW, sy = (yBottom - yTop) / kGridH;
        for (int gy = 0; gy < kGridH; ++gy)
            for (int gx = 0; gx < kGridW; ++gx) {
                double acc = 0;
                for (int sub = 0; sub < 4; ++sub) {
                    double x = c - 0.5 * b + (gx + 0.25 + 0.5 * (sub & 1)) * sx;
                    double y = yTop + (gy + 0.25 + 0.5 * (sub >> 1)) * sy;
                    acc += darkness(x, y);
                }
                f[gy * kGridW + gx] = static_cast<float>(acc / 4);
            }
        if (ink) ink->push_back(std::ranges::max(f));
        float mean = 0, norm = 0;
        for (float v : f) mean += v;
        mean /= kFeatureDim;
        for (float& v : f) {
            v -= mean;
            norm += v * v;
        }
        norm = std::sqrt(norm);
        if (norm > 1e-6f)
            for (float& v : f) v /= norm;
        cells.push_back(f);
    }
    return cells;
}

}  // namespace pelmora::ocr
