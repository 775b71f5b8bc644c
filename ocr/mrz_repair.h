#pragma once
// ICAO 9303 TD3 structure applied to per-cell glyph scores: field types, then check digits.
#include <string>
#include <vector>

#include "glyph_model.h"

namespace pelmora::ocr {

struct MrzReading {
    std::string line1, line2;
    int checksPassed = 0;      // of the five check digits of line 2
    int repairs = 0;           // characters of line 2 changed from the best-scoring glyph to make a check hold
    double confidence = 0;     // mean score of the chosen glyphs
};

// `line1`, `line2`: 44 cells each.
MrzReading repairTd3(const std::vector<ClassScores>& line1, const std::vector<ClassScores>& line2);

// The check digits of a TD3 line 2 that hold (0 to 5).
int td3ChecksPassed(const std::string& line2);

}  // namespace pelmora::ocr
