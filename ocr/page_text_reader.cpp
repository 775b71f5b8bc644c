#include "page_text_reader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <string>
#include <stdexcept>

namespace pelmora::ocr {

std::vector<std::string> readPageText(Pix* page, const LineBox& region, const std::vector<LineBox>& skip,
                                      const char* languages) {
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0)
        throw std::runtime_error(std::string("tesseract: cannot load the models ") + languages);
    api.SetVariable("debug_file", "/dev/null");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(page);
    api.SetSourceResolution(300);
    if (region.w > 0 && region.h > 0) api.SetRectangle(region.x, region.y, region.w, region.h);
    if (api.Recognize(nullptr) != 0) throw std::runtime_error("tesseract: recognition failed");

    std::vector<std::string> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return lines;
    do {
        if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
        int l, t, r, b;
        it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b);
        double mid = (t + b) / 2.0;
        bool onSkipped = false;
        for (const auto& s : skip)
            if (mid >= s.y - 0.3 * s.h && mid <= s.y + 1.3 * s.h) onSkipped = true;
        if (onSkipped) continue;
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text) continue;
        std::string line(text.get());
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

}  // namespace pelmora::ocr
