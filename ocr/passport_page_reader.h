#pragma once
#include <optional>
#include <string>
#include <vector>

#include "glyph_model.h"
#include "image_loader.h"
#include "mrz_lines.h"
#include "mrz_repair.h"

namespace pelmora::ocr {

struct MrzFind {
    MrzReading reading;
    LineBox line1, line2;
    int orientation = 0;  // index into the candidate pages
};

// The best MRZ on `page`, if any: every stacked pair of long lines is read and the one with
// the most passing check digits (then the highest glyph scores) wins.
std::optional<MrzFind> findMrz(Pix* page, const GlyphModel& model);

// Everything pelmora-ocr prints: the visual zone's lines in reading order, then the two MRZ lines.
std::vector<std::string> readPassportPage(const LoadedImage& image, const GlyphModel& model);

}  // namespace pelmora::ocr
