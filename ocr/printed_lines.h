#pragma once
// The printed page's text lines found by their ink, where Tesseract's layout analysis takes a
// noisy photo's speckle for a picture and finds none.
#include <vector>

#include "mrz_lines.h"
#include "pix.h"

namespace pelmora::ocr {

// The text lines of `region` of the grey `page`, top to bottom: rows of glyphs a quarter to one
// and a half of `glyphHeight` (the zone's) tall, at least twice as wide as high.
std::vector<LineBox> printedLines(Pix* page, const LineBox& region, int glyphHeight);

}  // namespace pelmora::ocr
