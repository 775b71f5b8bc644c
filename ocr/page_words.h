#pragma once
// The printed page's words as the zone would spell them, with the other characters the
// recogniser saw in each: the page may settle a doubted zone glyph only where it tells apart
// exactly the glyphs in doubt (Tesseract's sureness is no guide: it read a D as O at 98 %).
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::ocr {

// Upper-case letters and digits; a non-ASCII character (an accent the zone drops) stands as '\0',
// which any letter of the zone matches. rivals[j]: the upper-case letters and digits other than
// text[j] that the recogniser found plausible there.
struct PageWord {
    std::string text;
    std::vector<std::string> rivals;
};

class PageWordsBuilder {
public:
    // One recognised character (UTF-8); anything but a letter or digit ends the word.
    void add(std::string_view symbol, std::string_view rivals = {});
    void endWord();
    std::vector<PageWord> take();

private:
    std::vector<PageWord> words_;
    PageWord word_;
};

// The words of `lines`, read without a rival: for text known only as text.
std::vector<PageWord> pageWords(const std::vector<std::string>& lines);

}  // namespace pelmora::ocr
