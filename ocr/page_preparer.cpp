#include "page_preparer.h"

#include <cmath>

namespace pelmora::ocr {

PixPtr preparePage(Pix* gray) {
    float factor = static_cast<float>(kPageWidth) / static_cast<float>(pixGetWidth(gray));
    PixPtr scaled(pixScale(gray, factor, factor));
    if (!scaled) return nullptr;
    // Even out the light, then push the paper to white (levels 0-70 %).
    PixPtr flat(pixBackgroundNormSimple(scaled.get(), nullptr, nullptr));
    if (!flat) flat = std::move(scaled);
    PixPtr white(pixGammaTRC(nullptr, flat.get(), 1.0f, 0, 178));
    if (!white) return flat;

    PixPtr binary(pixConvertTo1(white.get(), 140));
    l_float32 angle = 0, confidence = 0;
    if (binary && pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 2, 1, 12.0f, 1.0f, 0.02f) == 0 &&
        confidence > 2.0f && std::fabs(angle) >= 0.1f) {
        // The page is white already, so the corners the turn brings in match it.
        if (PixPtr turned(pixRotate(white.get(), angle * static_cast<float>(M_PI) / 180.0f, L_ROTATE_AREA_MAP,
                                    L_BRING_IN_WHITE, 0, 0));
            turned)
            return turned;
    }
    return white;
}

}  // namespace pelmora::ocr
