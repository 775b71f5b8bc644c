#include "page_text_reader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace pelmora::ocr {
namespace {

// An alternative this likely (of 100) is one Tesseract could as well have read: D at 38 beside
// the O it chose, where an unrelated shape scores under 10.
constexpr float kPlausible = 20.0f;

// A glyph Tesseract gives less than this (of 100) is one it was unsure of. Of the places of birth
// read from 1,404 evaluation photos, marking such glyphs left 21 of 64 wrong ones and 248 of 254
// right ones; the confidences of clear print lie at 97 to 99.
constexpr float kSureGlyph = 92.0f;

// The heights a line's glyphs are brought to before it is read alone: for a printed line 30 to
// 40 px read the same dates of 400 noisy photos, 55 px fewer.
constexpr float kLineHeight = 40.0f, kZoneLineHeight = 36.0f;

// `line` of `image` with some margin, its glyphs (as tall as the box) brought to `height` where
// smaller; nothing for an empty box.
PixPtr lineWithMargin(Pix* image, const LineBox& line, float height) {
    if (line.w <= 0 || line.h <= 0) return nullptr;
    BOX* box =
        boxCreate(std::max(0, line.x - line.h), std::max(0, line.y - line.h / 2), line.w + 2 * line.h, 2 * line.h);
    PixPtr crop(pixClipRectangle(image, box, nullptr));
    boxDestroy(&box);
    if (!crop) return nullptr;
    const float scale = std::clamp(height / static_cast<float>(line.h), 1.0f, 6.0f);
    return PixPtr(scale > 1.0f ? pixScaleGrayLI(crop.get(), scale, scale) : pixClone(crop.get()));
}

// The one-byte characters (letters and digits are all the zone compares) that Tesseract found
// plausible at the iterator's symbol, the chosen one among them.
std::string rivals(const tesseract::ResultIterator& at) {
    std::string out;
    tesseract::ChoiceIterator choice(at);
    do {
        const char* text = choice.GetUTF8Text();
        if (text && text[0] != '\0' && text[1] == '\0' && choice.Confidence() >= kPlausible) out += text;
    } while (choice.Next());
    return out;
}

void start(tesseract::TessBaseAPI& api, const char* languages, Rivals kept = Rivals::Kept) {
    if (api.Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0)
        throw std::runtime_error(std::string("tesseract: cannot load the models ") + languages);
    api.SetVariable("debug_file", "/dev/null");
    // Each character's alternatives, for rivals().
    api.SetVariable("lstm_choice_mode", kept == Rivals::Kept ? "2" : "0");
    // Each word read with low confidence is otherwise read again inverted, for light print on
    // dark; data pages print none, and the security print behind them makes many such words.
    api.SetVariable("tessedit_do_invert", "0");
}

}  // namespace

PageTextReader::PageTextReader(const char* languages, Rivals rivals)
    : api_(std::make_unique<tesseract::TessBaseAPI>()), rivals_(rivals) {
    start(*api_, languages, rivals);
}

PageTextReader::~PageTextReader() = default;

std::vector<PageLine> PageTextReader::read(Pix* page, const LineBox& region, const std::vector<LineBox>& skip,
                                           Layout layout) {
    auto& api = *api_;
    api.SetPageSegMode(layout == Layout::OneBlock  ? tesseract::PSM_SINGLE_BLOCK
                       : layout == Layout::OneLine ? tesseract::PSM_SINGLE_LINE
                                                   : tesseract::PSM_AUTO);
    api.SetImage(page);
    api.SetSourceResolution(300);
    if (region.w > 0 && region.h > 0) api.SetRectangle(region.x, region.y, region.w, region.h);
    if (api.Recognize(nullptr) != 0) throw std::runtime_error("tesseract: recognition failed");

    std::vector<PageLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(tesseract::RIL_SYMBOL)) return lines;
    bool onSkipped = false;  // the current line is not ours
    std::size_t glyphAt = 0;  // where in the current line's text the next glyph is looked for
    PageWordsBuilder words;
    auto endLine = [&] {
        if (!onSkipped && !lines.empty()) lines.back().words = words.take();
        words = {};
    };
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            endLine();
            int l, t, r, b;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
            double mid = (t + b) / 2.0;
            onSkipped = false;
            for (const auto& s : skip)
                if (mid >= s.y - 0.3 * s.h && mid <= s.y + 1.3 * s.h) onSkipped = true;
            std::unique_ptr<char[]> text(onSkipped ? nullptr : it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            std::string line(text ? text.get() : "");
            while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
            if (line.empty()) onSkipped = true;
            else lines.push_back({line, {}, {}});
            glyphAt = 0;
        }
        if (onSkipped) continue;
        if (it->IsAtBeginningOf(tesseract::RIL_WORD)) words.endWord();
        std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!symbol) continue;
        words.add(symbol.get(), rivals_ == Rivals::Kept ? rivals(*it) : std::string());
        auto& line = lines.back();
        if (const auto at = line.text.find(symbol.get(), glyphAt); at != std::string::npos) {
            if (it->Confidence(tesseract::RIL_SYMBOL) < kSureGlyph) line.unsure.push_back(at);
            glyphAt = at + std::strlen(symbol.get());
        }
    } while (it->Next(tesseract::RIL_SYMBOL));
    endLine();
    return lines;
}

std::string markUnsureGlyphs(const PageLine& line) {
    if (std::ranges::any_of(line.text, [](char c) { return c >= '0' && c <= '9'; })) return line.text;
    std::string out;
    std::size_t from = 0;
    for (auto at : line.unsure) {
        if (at < from || at >= line.text.size()) continue;
        out.append(line.text, from, at - from).push_back('?');
        // The whole glyph, however many bytes it takes.
        from = at + 1;
        while (from < line.text.size() && (static_cast<unsigned char>(line.text[from]) & 0xC0) == 0x80) ++from;
    }
    return out.append(line.text, from);
}

PageLine PageTextReader::readLine(Pix* page, const LineBox& line, const char* glyphs) {
    PixPtr big = lineWithMargin(page, line, kLineHeight);
    if (!big) return {};
    if (glyphs) api_->SetVariable("tessedit_char_whitelist", glyphs);
    auto lines = read(big.get(), {}, {}, Layout::OneLine);
    // What is read after this has any glyph.
    if (glyphs) api_->SetVariable("tessedit_char_whitelist", "");
    return lines.empty() ? PageLine{} : std::move(lines.front());
}

PageWord readZoneLine(Pix* image, const LineBox& line) {
    PageTextReader reader("eng", Rivals::Kept);
    return reader.readZoneLine(image, line);
}

PageWord PageTextReader::readZoneLine(Pix* image, const LineBox& line) {
    PageWord out;
    // Small zones are why this runs at all.
    PixPtr big = lineWithMargin(image, line, kZoneLineHeight);
    if (!big) return out;

    auto& api = *api_;
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetVariable("tessedit_char_whitelist", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<");
    api.SetImage(big.get());
    api.SetSourceResolution(300);
    const int failed = api.Recognize(nullptr);
    // Printed text read after this has any letter.
    api.SetVariable("tessedit_char_whitelist", "");
    if (failed != 0) return out;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(tesseract::RIL_SYMBOL)) return out;
    do {
        std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!symbol || symbol[0] == '\0' || symbol[1] != '\0') continue;
        out.text.push_back(symbol[0]);
        std::string others;
        for (char r : rivals(*it))
            if (r != symbol[0]) others.push_back(r);
        out.rivals.push_back(std::move(others));
    } while (it->Next(tesseract::RIL_SYMBOL));
    return out;
}

}  // namespace pelmora::ocr
