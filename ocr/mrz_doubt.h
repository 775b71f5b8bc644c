#pragma once
// What the zone's glyphs alone do not prove: name letters with a close runner-up (line 1 has no
// check digit) and document numbers that other glyphs would pass every check digit with.
// The printed page, where clearly legible, or the issuer's number form settles them; what stays
// open is printed as kUnsure, so that the parser reports the field as not found, not as proven.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glyph_model.h"
#include "page_words.h"

namespace pelmora::ocr {

inline constexpr char kUnsure = '?';

// The three-letter state code at `at` of `line` (line 1's issuer, line 2's nationality), which
// no check digit covers: where the glyphs make no code ICAO knows and close runners-up make
// exactly one, that one; where close runners-up make another known code too, the cells in
// which they differ are kUnsure. `witnesses`: codes that something besides the cells names (the
// issuer, for the holder's nationality; a printed nationality word): where the glyphs and their
// close runners-up make no known code, the one witness the cells can also be read as.
// `otherSets`: the line's cells as the glyph model's other prototype sets score them.
std::string settleStateCode(std::string line, std::size_t at, const std::vector<ClassScores>& cells,
                            const std::vector<std::string>& witnesses = {},
                            const std::vector<std::vector<ClassScores>>& otherSets = {});

// How far cell `i` of a line leans to glyph `a` rather than `b` by a discriminant learnt for
// that pair: about +1 where it looks like a typical `a`, -1 like a typical `b`. Nothing where no
// discriminant tells the two apart.
using PairLean = std::function<std::optional<float>(std::size_t i, char a, char b)>;

// `line1` as chosen from `cells`; `words`: the printed page's words as read; `zoneReadings`:
// other readings of line 1 itself, character for character but not cell for cell; `otherSets`:
// the same cells as the glyph model's other prototype sets score them; `leans`: the cells' pair
// discriminants.
std::string settleNames(std::string line1, const std::vector<ClassScores>& cells, const std::vector<PageWord>& words,
                        const std::vector<PageWord>& zoneReadings = {},
                        const std::vector<std::vector<ClassScores>>& otherSets = {}, const PairLean& leans = {});

// `line2` as chosen from `cells`, every check digit holding; `issuer`: line 1's issuing state.
std::string settleDocumentNumber(std::string line2, const std::string& issuer, const std::vector<ClassScores>& cells,
                                 const std::vector<PageWord>& words);

// `line2` as read from its glyphs' tops alone, the page's end having cut off their feet: a glyph
// that another prototype set (`otherSets`, its cells) reads otherwise is in doubt, and so is a
// nationality that none of `witnesses` names. Without their feet P and R, J and I look alike,
// and no check digit covers the nationality.
std::string cutLine2InDoubt(std::string line2, const std::vector<std::vector<ClassScores>>& otherSets,
                            const std::vector<std::string>& witnesses);

}  // namespace pelmora::ocr
