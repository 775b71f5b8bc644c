#include "page_preparer.h"

#include <cmath>
#include <cstdlib>

namespace pelmora::ocr {

PixPtr inkMask(Pix* gray, Ink ink) {
    // The window spans about one MRZ glyph at kPageWidth; the usual factor keeps flat noisy paper blank.
    Pix* binary = nullptr;
    const float factor = ink == Ink::Faint ? 0.2f : 0.3f;
    if (pixSauvolaBinarize(gray, 16, factor, 1, nullptr, nullptr, nullptr, &binary) != 0) return nullptr;
    return PixPtr(binary);
}

PixPtr glyphInk(Pix* mask) {
    if (!mask) return nullptr;
    const int width = static_cast<int>(pixGetWidth(mask));
    l_int32 changed = 0;
    return PixPtr(pixSelectBySize(mask, width, width / 20, 8, L_SELECT_HEIGHT, L_SELECT_IF_LTE, &changed));
}

PixPtr rowInk(Pix* page, Ink ink, Pix* mask) {
    PixPtr made = mask ? nullptr : inkMask(page, ink);
    PixPtr binary = glyphInk(mask ? mask : made.get());
    if (!binary) return nullptr;
    return PixPtr(pixCloseBrick(nullptr, binary.get(), rowReach(static_cast<int>(pixGetWidth(page))), 1));
}

float paperGrain(Pix* page) {
    PixPtr median(pixMedianFilter(page, 3, 3));
    if (!median) return 0.0f;
    const int w = static_cast<int>(pixGetWidth(page)), h = static_cast<int>(pixGetHeight(page));
    const l_uint32 *raw = pixGetData(page), *smooth = pixGetData(median.get());
    const int wpl = pixGetWpl(page), medianWpl = pixGetWpl(median.get());
    double sum = 0;
    long count = 0;
    // Every other pixel of every other row: the grain is even enough for a quarter to tell.
    for (int y = 1; y < h - 1; y += 2)
        for (int x = 1; x < w - 1; x += 2) {
            const int m = GET_DATA_BYTE(smooth + y * medianWpl, x);
            if (m <= 200) continue;
            sum += std::abs(GET_DATA_BYTE(raw + y * wpl, x) - m);
            ++count;
        }
    return count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

PixPtr preparePage(Pix* gray, SkewOf skew, PixPtr* ink) {
    float factor = static_cast<float>(kPageWidth) / static_cast<float>(pixGetWidth(gray));
    PixPtr scaled(pixScale(gray, factor, factor));
    if (!scaled) return nullptr;
    // Stretch a dark or flat photo to the full range first: the background estimate below
    // only trusts pixels brighter than its threshold.
    l_uint32 low = 0, high = 255;
    pixGetRankValue(scaled.get(), 1, 0.005f, &low);
    pixGetRankValue(scaled.get(), 1, 0.97f, &high);
    if (high - low >= 24) pixGammaTRC(scaled.get(), scaled.get(), 1.0f, static_cast<int>(low), static_cast<int>(high));
    // Even out the light; the paper ends at 200, then at white without clipping faint ink.
    PixPtr flat(pixBackgroundNorm(scaled.get(), nullptr, nullptr, 10, 15, 60, 40, 200, 2, 1));
    if (!flat) flat = std::move(scaled);
    PixPtr white(pixGammaTRC(nullptr, flat.get(), 1.0f, 0, 200));
    if (!white) return flat;

    PixPtr mask = inkMask(white.get());
    PixPtr glyphs = skew == SkewOf::Glyphs ? glyphInk(mask.get()) : nullptr;
    Pix* binary = skew == SkewOf::Glyphs ? glyphs.get() : mask.get();
    l_float32 angle = 0, confidence = 0;
    if (binary && pixFindSkewSweepAndSearch(binary, &angle, &confidence, 2, 1, 12.0f, 1.0f, 0.02f) == 0 &&
        confidence > 2.0f && std::fabs(angle) >= 0.1f) {
        // The page is white already, so the corners the turn brings in match it.
        if (PixPtr turned(pixRotate(white.get(), angle * static_cast<float>(M_PI) / 180.0f, L_ROTATE_AREA_MAP,
                                    L_BRING_IN_WHITE, 0, 0));
            turned)
            return turned;
    }
    if (ink) *ink = std::move(mask);
    return white;
}

}  // namespace pelmora::ocr
