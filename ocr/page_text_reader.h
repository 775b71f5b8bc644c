#pragma once
#include <string>
#include <vector>

#include "mrz_lines.h"
#include "pix.h"

namespace pelmora::ocr {

// The text lines of `region` (the whole page when empty) in Tesseract's reading order
// (eng + chi_sim + tha), leaving out lines that lie on any of `skip`.
std::vector<std::string> readPageText(Pix* page, const LineBox& region, const std::vector<LineBox>& skip);

}  // namespace pelmora::ocr
