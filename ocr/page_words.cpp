/*
 * Builds upper-case words one character at a time: letters and digits extend the current word,
 * while other ASCII symbols, line ends and take() close it.
 */
#include "page_words.h"

#include <cctype>

namespace pelmora::ocr {

void PageWordsBuilder::add(std::string_view symbol, std::string_view rivals) {
    if (symbol.empty()) return;
    const auto first = static_cast<unsigned char>(symbol.front());
    char c;
    if (first >= 0x80) c = '\0';
    else if (symbol.size() == 1 && std::isalnum(first)) c = static_cast<char>(std::toupper(first));
    else return endWord();
    std::string others;
    // With symbol "O", rivals "o0D0" leave "0D": case is folded, the character itself and repeats
    // are dropped.
    for (unsigned char r : rivals)
        if (std::isalnum(r) && std::toupper(r) != c &&
            others.find(static_cast<char>(std::toupper(r))) == std::string::npos)
            others.push_back(static_cast<char>(std::toupper(r)));
    word_.text.push_back(c);
    // Pushed even when empty, so that rivals[j] stays beside text[j].
    word_.rivals.push_back(std::move(others));
}

void PageWordsBuilder::endWord() {
    if (!word_.text.empty()) words_.push_back(std::move(word_));
    // A moved-from word has unspecified contents, so it is reset before the next add().
    word_ = {};
}

std::vector<PageWord> PageWordsBuilder::take() {
    // The last word may have had no separator after it.
    endWord();
    return std::move(words_);
}

std::vector<PageWord> pageWords(const std::vector<std::string>& lines) {
    PageWordsBuilder words;
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size();) {
            std::size_t n = 1;
            // A character's continuation bytes belong to it.
            while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
            words.add(std::string_view(line).substr(i, n));
            i += n;
        }
        words.endWord();
    }
    return words.take();
}

}  // namespace pelmora::ocr
