// Tesseract's second opinion on a zone line: cut from where our own reader found the line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "glyph_model.h"
#include "image_loader.h"
#include "page_text_reader.h"
#include "passport_page_reader.h"

using namespace pelmora::ocr;

namespace {

// A path that cannot be opened gives an empty string, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ZoneLineReading : public testing::TestWithParam<const char*> {};

TEST_P(ZoneLineReading, GivesTheNamesOfLine1) {
    const std::string dir = PELMORA_SOURCE_DIR "/tests/fixtures/passports/";
    auto model = mrzGlyphModel(fileText(PELMORA_SOURCE_DIR "/ocr/model/mrz-ocrb.pgm"),
                               fileText(PELMORA_SOURCE_DIR "/ocr/model/mrz-ocrb-photo.pgm"));
    auto image = loadImage(dir + GetParam() + ".jpg");
    ASSERT_EQ(image.status, LoadStatus::Ok) << image.error;
    auto found = findMrzInAnyTurn(image, model).best;
    // Both are dereferenced below, so the test has to stop here when no zone was found or the find
    // carries no image to cut from.
    ASSERT_TRUE(found && found->cutFrom);

    // Not cell for cell: the names are in it, whatever became of the fillers around them.
    auto reading = readZoneLine(found->cutFrom.get(), found->cutLine1);
    const auto& line1 = found->reading.line1;
    // The names start after five cells of document type and issuer: in "P<GBRHARGREAVE<<OLIVER"
    // the search finds "<<" at 14, and 14 - 5 gives the nine letters "HARGREAVE". Searching from 5
    // skips fillers in the issuer, as in "P<D<<".
    const auto names = line1.substr(5, line1.find("<<", 5) - 5);
    EXPECT_NE(reading.text.find(names), std::string::npos) << reading.text << " lacks " << names;
    // Rivals run parallel to the text, one entry for each char.
    EXPECT_EQ(reading.rivals.size(), reading.text.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ZoneLineReading,
                         testing::Values("good-page", "photo-at-a-steep-angle", "photo-in-dim-light"),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "good-page" becomes "goodpage".
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
