// Glyphs Tesseract was unsure of come out as '?', which no name or place the parser takes
// holds: a misread word is left not found instead of given as the page's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_text_reader.h"

using namespace pelmora::ocr;

namespace {

struct UnsureRow {
    const char* name;
    std::string text;
    std::vector<std::size_t> unsure;
    std::string out;
};

void PrintTo(const UnsureRow& r, std::ostream* os) { *os << r.name; }

class UnsureGlyphs : public testing::TestWithParam<UnsureRow> {};

TEST_P(UnsureGlyphs, AreMarked) {
    EXPECT_EQ(markUnsureGlyphs({GetParam().text, {}, GetParam().unsure}), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnsureGlyphs,
    testing::Values(UnsureRow{"SureLineAsRead", "BEIJING", {}, "BEIJING"},
                    UnsureRow{"EachUnsureGlyph", "Seout CITY", {1, 4, 6}, "S?ou? ?ITY"},
                    // The parser holds a date against the zone's; a '?' would only lose it.
                    UnsureRow{"LineWithADigitLeftWhole", "13 OCT 2016", {0, 3}, "13 OCT 2016"},
                    UnsureRow{"ManyByteGlyphIsOneMark", "\u51fa\u751f AB", {0, 7}, "?\u751f ?B"}));

}  // namespace
