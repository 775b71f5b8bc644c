#pragma once
#include "pix.h"

namespace pelmora::ocr {

inline constexpr int kPageWidth = 1400;

// Grey page at a width near kPageWidth, paper whitened, rotated by its detected skew.
PixPtr preparePage(Pix* gray);

}  // namespace pelmora::ocr
