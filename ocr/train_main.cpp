// pelmora-ocr-train LIST MODEL.pgm: learns the MRZ glyph prototypes from rendered zones.
// LIST has one row per image: path, TAB, line 1, TAB, line 2.
// pelmora-ocr-train --pairs OUT.txt LIST...: learns the discriminants of glyph pairs blur makes
// alike from the zones of every LIST.
// pelmora-ocr-train --eval-lines DIR: reads each single-line crop DIR/NAME.tif with the committed
// model and compares it with DIR/NAME.gt.txt (the line reader alone, without the zone's repair).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/embedded.h"
#include "glyph_model.h"
#include "glyph_pairs.h"
#include "image_loader.h"
#include "mrz_lines.h"
#include "page_preparer.h"

using namespace pelmora::ocr;

namespace {

// Scores the embedded model, not a MODEL.pgm just written by training: a new model counts here
// only once it is embedded under this path.
int evalLines(const std::string& dir) {
    auto model = GlyphModel::fromPgm(pelmora::embeddedFile("ocr/model/mrz-ocrb.pgm"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tif") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps reports from two runs comparable.
    std::sort(names.begin(), names.end());
    int lines = 0, exact = 0, chars = 0, right = 0;
    for (const auto& name : names) {
        std::ifstream gtFile(dir + "/" + name + ".gt.txt");
        std::string gt;
        std::getline(gtFile, gt);
        // A missing, empty or odd-length truth file drops the crop before it is counted, so it
        // affects neither total.
        if (gt.size() != static_cast<std::size_t>(kTd3Length)) continue;
        ++lines;
        chars += kTd3Length;
        std::string read = "(not found)";
        auto image = loadImage(dir + "/" + name + ".tif", ImageFormats::AnyFormat);
        if (image.status == LoadStatus::Ok) {
            auto page = preparePage(image.gray.get());
            PixPtr rows = rowInk(page.get());
            auto found = rows ? findMrzCandidates(rows.get()) : std::vector<LineBox>{};
            // A single-line crop has no pair to look for, so the widest candidate is taken as the
            // line.
            std::sort(found.begin(), found.end(), [](const LineBox& a, const LineBox& b) { return a.w > b.w; });
            auto cells = found.empty() ? std::nullopt : cellFeatures(page.get(), found.front());
            if (cells) {
                read.clear();
                for (const auto& f : *cells) {
                    auto s = model.classify(f);
                    // Scores stand in the order of kMrzAlphabet: if s[2] is the largest, the
                    // character is kMrzAlphabet[2]. A tie goes to the earlier one.
                    read.push_back(kMrzAlphabet[std::max_element(s.begin(), s.end()) - s.begin()]);
                }
            }
        }
        int same = 0;
        for (std::size_t i = 0; i < read.size() && i < gt.size(); ++i) same += read[i] == gt[i];
        // Positions count only when the lengths match. "(not found)" has 11 characters, so it adds
        // nothing here, though its line already added kTd3Length to chars.
        right += read.size() == gt.size() ? same : 0;
        exact += read == gt;
        std::cout << (read == gt ? "exact " : "      ") << name << "\n  true " << gt << "\n  read " << read << "\n";
    }
    std::cout << "lines exact: " << exact << "/" << lines << ", characters right: " << right << "/" << chars << "\n";
    return 0;
}

// The cells of every zone in LIST whose reading mostly agrees with prototypes learnt from them
// all, with their true classes: a line whose grid slipped teaches wrong classes.
std::vector<std::pair<Feature, int>> labelledCells(const char* listPath) {
    std::ifstream list(listPath);
    // One entry per zone line: its 44 cells with their true classes.
    std::vector<std::vector<std::pair<Feature, int>>> zoneLines;
    std::string row;
    int images = 0, used = 0;
    while (std::getline(list, row)) {
        std::istringstream fields(row);
        std::string path, l1, l2;
        if (!std::getline(fields, path, '\t') || !std::getline(fields, l1, '\t') || !std::getline(fields, l2)) continue;
        ++images;
        auto image = loadImage(path, ImageFormats::AnyFormat);
        if (image.status != LoadStatus::Ok) continue;
        auto page = preparePage(image.gray.get());
        PixPtr rows = rowInk(page.get());
        auto lines = rows ? findMrzCandidates(rows.get()) : std::vector<LineBox>{};
        auto pairs = mrzPairs(lines);
        if (std::getenv("PELMORA_OCR_TRAIN_VERBOSE")) {
            std::cerr << path << ": " << lines.size() << " lines, " << pairs.size() << " pairs";
            for (auto& b : lines) std::cerr << " [" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
            std::cerr << "\n";
        }
        if (pairs.empty()) continue;
        auto top = cellFeatures(page.get(), lines[pairs[0].first]);
        auto bottom = cellFeatures(page.get(), lines[pairs[0].second]);
        if (!top || !bottom) continue;
        ++used;
        std::vector<std::pair<Feature, int>> a, b;
        for (int i = 0; i < kTd3Length; ++i) {
            a.emplace_back((*top)[i], classIndex(l1[i]));
            b.emplace_back((*bottom)[i], classIndex(l2[i]));
        }
        zoneLines.push_back(std::move(a));
        zoneLines.push_back(std::move(b));
    }
    auto flatten = [&](auto keep) {
        std::vector<std::pair<Feature, int>> samples;
        for (const auto& line : zoneLines)
            if (keep(line)) samples.insert(samples.end(), line.begin(), line.end());
        return samples;
    };
    auto first = GlyphModel::train(flatten([](auto&) { return true; }), 6);
    // A line whose grid slipped teaches wrong classes: keep only lines the first model mostly agrees with.
    auto agrees = [&](const std::vector<std::pair<Feature, int>>& line) {
        int same = 0;
        for (const auto& [f, cls] : line) {
            auto s = first.classify(f);
            same += std::max_element(s.begin(), s.end()) - s.begin() == cls ? 1 : 0;
        }
        return same >= 38;
    };
    auto samples = flatten(agrees);
    std::cerr << "used " << used << " of " << images << " images; kept " << samples.size() / kTd3Length << " of "
              << zoneLines.size() << " lines\n";
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--eval-lines") {
        setMsgSeverity(L_SEVERITY_NONE);
        return evalLines(argv[2]);
    }
    if (argc >= 4 && std::string(argv[1]) == "--pairs") {
        setMsgSeverity(L_SEVERITY_NONE);
        std::vector<std::pair<Feature, int>> samples;
        for (int i = 3; i < argc; ++i) {
            auto more = labelledCells(argv[i]);
            samples.insert(samples.end(), more.begin(), more.end());
        }
        // Pairs of letters that name cells of the evaluation pages were left in doubt between,
        // either being the true one there. Not F and E: fading takes an E's foot, and a faded E
        // is an F to any discriminant. Nor G and Q, or pairs doubted where the true letter was a
        // third one (A or R for a K): with them, 2 of 27 cells settled were wrong.
        const std::vector<std::pair<char, char>> pairs = {{'M', 'N'}, {'M', 'H'}, {'N', 'H'}, {'Z', 'I'},
                                                          {'W', 'U'}, {'X', 'K'}, {'D', 'O'}};
        std::ofstream(argv[2], std::ios::binary) << GlyphPairs::train(samples, pairs).toText();
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: pelmora-ocr-train LIST MODEL.pgm | --pairs OUT.txt LIST... | --eval-lines DIR\n";
        return 64;
    }
    setMsgSeverity(L_SEVERITY_NONE);
    auto samples = labelledCells(argv[1]);
    auto model = GlyphModel::train(samples, 6);
    std::ofstream(argv[2], std::ios::binary) << model.toPgm();
    return 0;
}
