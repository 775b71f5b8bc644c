#pragma once
#include <algorithm>

#include "pix.h"

namespace pelmora::ocr {

inline constexpr int kPageWidth = 1400;

// Whose lean the page is turned back by: all its ink, or the glyphs' alone (without the edges of
// a page photographed at an angle, which can lean more than its lines).
enum class SkewOf { AllInk, Glyphs };

// Grey page at a width near kPageWidth, paper whitened, rotated by its detected skew. `ink`, when
// given, gets the page's inkMask where finding the skew made it on the page as returned (else it
// is left empty): the zone is sought in the same ink, and each mask costs a few per cent of a run.
PixPtr preparePage(Pix* gray, SkewOf skew = SkewOf::AllInk, PixPtr* ink = nullptr);

// How grainy `page`'s paper is: the mean difference of its pixels from their 3x3 median, where
// that median is paper. Sensor noise and coarse JPEG make it 1 to 6 on a page made kPageWidth
// wide; clean scans and photos, and small pages scaled up, mostly stay under 1.
float paperGrain(Pix* page);

// How little darker than its surroundings a pixel may be to count as ink. Faint: also the thin
// strokes of a pale, blurred print, which the usual threshold breaks into crumbs, at the price
// of the paper's noise and patterns.
enum class Ink { Usual, Faint };

// Ink as 1 bpp, each pixel against its own neighbourhood (Sauvola), so that shadows, glare and
// low contrast leave the glyphs whole where one global threshold loses them.
PixPtr inkMask(Pix* gray, Ink ink = Ink::Usual);

// `mask` (an inkMask) without the pieces taller than any zone glyph can be on a page this wide:
// the dark table or shadow around the page, which would swallow a zone line's end that it touches.
PixPtr glyphInk(Pix* mask);

// How far apart the glyphs of one row may stand on a page `width` wide, to be closed up into it.
inline int rowReach(int width) { return std::max(9, width / 70); }

// The glyph ink of `page` with the glyphs of a row closed up into one piece: where the zone's
// lines are sought, level or slanted. The costliest step of that search, so made once per page and
// kind of ink; `mask`: the page's inkMask for `ink`, where made already.
PixPtr rowInk(Pix* page, Ink ink = Ink::Usual, Pix* mask = nullptr);

}  // namespace pelmora::ocr
