#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mrz_lines.h"
#include "page_words.h"
#include "pix.h"

namespace tesseract {
class TessBaseAPI;
}

namespace pelmora::ocr {

inline constexpr const char* kAllScripts = "eng+chi_sim+tha";

struct PageLine {
    std::string text;
    std::vector<PageWord> words;
    std::vector<std::size_t> unsure;  // where in `text` glyphs start that Tesseract was unsure of
};

// `line` as the reader gives it out: on a line without a digit (a name, a place, a label) each
// glyph Tesseract was unsure of is '?', so that a word it misread so ("DeLit" for DELHI) is no
// name. Dates are left whole: the parser holds them against the zone's.
std::string markUnsureGlyphs(const PageLine& line);

// How Tesseract finds the lines: by its own layout analysis, or taking the region as one block
// of text (where speckle of a dark photo made the analysis see a picture and no text), or as one
// line found by other means.
enum class Layout { Found, OneBlock, OneLine };

// Whether each character read comes with the others Tesseract found plausible there
// (PageWord::rivals). Tesseract keeps them at a price: some 10 % of a page's time.
enum class Rivals { Kept, Dropped };

// Reads printed text in `languages` (Tesseract's names joined by "+"). Loading the models costs
// about 0.1 s, as much as reading a small region: one reader serves both readings of a region.
class PageTextReader {
public:
    explicit PageTextReader(const char* languages, Rivals rivals = Rivals::Kept);
    ~PageTextReader();
    PageTextReader(const PageTextReader&) = delete;
    PageTextReader& operator=(const PageTextReader&) = delete;

    // The text lines of `region` (the whole page when empty) in Tesseract's reading order,
    // leaving out lines that lie on any of `skip`.
    std::vector<PageLine> read(Pix* page, const LineBox& region, const std::vector<LineBox>& skip,
                               Layout layout = Layout::Found);

    // The one text line in `line` of `page` (glyphs as tall as the box), its glyphs brought to
    // the height Tesseract reads best; `glyphs`, when given: the only characters it may read.
    PageLine readLine(Pix* page, const LineBox& line, const char* glyphs = nullptr);

    // readZoneLine with this reader's models, which must be "eng" with rivals kept: loading them
    // again costs as much as the reading.
    PageWord readZoneLine(Pix* image, const LineBox& line);

private:
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    Rivals rivals_;
};

// Tesseract's own reading of the zone line in `line` of `image`, character for character: an
// opinion on glyphs our cells doubt, independent of our glyph model. It is not cut to the zone's
// grid: a filler may come out as C or K, and a glyph may be dropped or doubled.
PageWord readZoneLine(Pix* image, const LineBox& line);

}  // namespace pelmora::ocr
