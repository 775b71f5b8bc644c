#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyph_model.h"
#include "glyph_pairs.h"
#include "image_loader.h"
#include "mrz_lines.h"
#include "mrz_repair.h"
#include "page_text_reader.h"

namespace pelmora::ocr {

struct MrzFind {
    MrzReading reading;
    LineBox line1, line2;                     // on the page; for a slanted zone, boxes around its rows
    double slant = 0;                         // the zone's slope on the page, dy/dx
    std::vector<ClassScores> cells1, cells2;  // what the reading was chosen from
    std::vector<float> ink1;                  // each line-1 cell's darkest ink, as cut
    int orientation = 0;                      // index into the candidate pages
    std::shared_ptr<Pix> cutFrom;             // the image the cells were cut from (a rectified band, or the page)
    LineBox cutLine1, cutLine2;               // the lines on it
    bool underGlare = false;                  // read only with pieces of broken glyphs left out
    int set = 0;                              // the glyph model's prototype set that read it
    int from1 = 0, from2 = 0;                 // the cell each line's grid began at, on cutLine1 and 2
    double line2Whole = 0;                    // where the page's edge cut line 2: the glyph height its cells took
};

// The best MRZ on `page`, if any: every stacked pair of long lines is read and the one with
// the most passing check digits (then the highest glyph scores) wins. `usualInk`: the page's
// inkMask for Ink::Usual, where made already.
std::optional<MrzFind> findMrz(Pix* page, const GlyphModel& model, Ink ink = Ink::Usual, Glare glare = Glare::No,
                               Pix* usualInk = nullptr);

struct TurnedMrz {
    std::vector<PixPtr> pages;    // the prepared page of each turn tried
    std::optional<MrzFind> best;  // `orientation` indexes `pages`
};

// The image as it comes, as stored and in each quarter turn, until a zone is read for certain.
TurnedMrz findMrzInAnyTurn(const LoadedImage& image, const GlyphModel& model);

// Line 2 held enough check digits on its own and the glyphs match well: safe to print.
bool trusted(const MrzReading& r);

// `line1` with each cell of its names whose darkest ink (`ink`, per cell) is clearly paler than
// the line's usual as kUnsure.
std::string paleLettersInDoubt(std::string line1, const std::vector<float>& ink);

// `line1` with every letter of its names as kUnsure where its cells (`cells1`) typically match
// their glyphs far worse than line 2's (`cells2`) do: line 1's cells were then cut off its
// glyphs, and a letter that stands out among poor matches proves nothing.
std::string namesOfAPoorLineInDoubt(std::string line1, const std::vector<ClassScores>& cells1,
                                    const std::vector<ClassScores>& cells2);

// How many dates `lines` hold read whole, in a form data pages print, nothing misread in it:
// "28 NOV 2024", "28NOV2024", "28 11 /NOV 2024", "13 LIP/JUL 2016", "22 FEB/FEB 78",
// "28.11.2024". Some pages print two on a line ("27.08.2006   24.08.2011").
std::size_t wholeDates(const std::vector<PageLine>& lines);

// Everything pelmora-ocr prints: the visual zone's lines in reading order, then the two MRZ lines.
// With the zone proven, first a line "NATIONALITY WORD" from its nationality code, and of the
// visual zone only the part beside the photo. `pairs` settle name letters the prototypes leave in
// doubt between glyphs blur makes alike.
std::vector<std::string> readPassportPage(const LoadedImage& image, const GlyphModel& model, const GlyphPairs& pairs);

}  // namespace pelmora::ocr
