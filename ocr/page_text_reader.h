#pragma once
#include <string>
#include <vector>

#include "mrz_lines.h"
#include "pix.h"

namespace pelmora::ocr {

inline constexpr const char* kAllScripts = "eng+chi_sim+tha";

// The text lines of `region` (the whole page when empty) in Tesseract's reading order, in
// `languages` (Tesseract's names joined by "+"), leaving out lines that lie on any of `skip`.
std::vector<std::string> readPageText(Pix* page, const LineBox& region, const std::vector<LineBox>& skip,
                                      const char* languages);

}  // namespace pelmora::ocr
