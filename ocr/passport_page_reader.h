#pragma once
#include <memory>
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
    std::vector<ClassScores> cells1, cells2;  // what the reading was chosen from
    int orientation = 0;                      // index into the candidate pages
    std::shared_ptr<Pix> cutFrom;             // the image the cells were cut from (a rectified band, or the page)
    LineBox cutLine1;                         // line 1 on it
};

// The best MRZ on `page`, if any: every stacked pair of long lines is read and the one with
// the most passing check digits (then the highest glyph scores) wins.
std::optional<MrzFind> findMrz(Pix* page, const GlyphModel& model, Ink ink = Ink::Usual);

struct TurnedMrz {
    std::vector<PixPtr> pages;    // the prepared page of each turn tried
    std::optional<MrzFind> best;  // `orientation` indexes `pages`
};

// The image as it comes, as stored and in each quarter turn, until a zone is read for certain.
TurnedMrz findMrzInAnyTurn(const LoadedImage& image, const GlyphModel& model);

// Line 2 held enough check digits on its own and the glyphs match well: safe to print.
bool trusted(const MrzReading& r);

// Everything pelmora-ocr prints: the visual zone's lines in reading order, then the two MRZ lines.
// With the zone proven, first a line "NATIONALITY WORD" from its nationality code, and of the
// visual zone only the part beside the photo.
std::vector<std::string> readPassportPage(const LoadedImage& image, const GlyphModel& model);

}  // namespace pelmora::ocr
