#pragma once
#include <string>
#include <vector>

#include "mrz_lines.h"
#include "pix.h"

namespace pelmora::ocr {

// The page's text lines in Tesseract's reading order (eng + chi_sim + tha), leaving out
// lines that lie on any of `skip`.
std::vector<std::string> readPageText(Pix* page, const std::vector<LineBox>& skip);

}  // namespace pelmora::ocr
