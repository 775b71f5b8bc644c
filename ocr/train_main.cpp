// pelmora-ocr-train LIST MODEL.pgm: learns the MRZ glyph prototypes from rendered zones.
// LIST has one row per image: path, TAB, line 1, TAB, line 2.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "glyph_model.h"
#include "image_loader.h"
#include "mrz_lines.h"
#include "page_preparer.h"

using namespace pelmora::ocr;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pelmora-ocr-train LIST MODEL.pgm\n";
        return 64;
    }
    setMsgSeverity(L_SEVERITY_NONE);
    std::ifstream list(argv[1]);
    std::vector<std::pair<Feature, int>> samples;
    std::string row;
    int images = 0, used = 0;
    while (std::getline(list, row)) {
        std::istringstream fields(row);
        std::string path, l1, l2;
        if (!std::getline(fields, path, '\t') || !std::getline(fields, l1, '\t') || !std::getline(fields, l2)) continue;
        ++images;
        auto image = loadImage(path);
        if (image.status != LoadStatus::Ok) continue;
        auto page = preparePage(image.gray.get());
        auto lines = findMrzCandidates(page.get());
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
        for (int i = 0; i < kTd3Length; ++i) {
            samples.emplace_back((*top)[i], classIndex(l1[i]));
            samples.emplace_back((*bottom)[i], classIndex(l2[i]));
        }
    }
    std::cerr << "used " << used << " of " << images << " images, " << samples.size() << " glyphs\n";
    auto model = GlyphModel::train(samples, 6);
    std::ofstream(argv[2], std::ios::binary) << model.toPgm();
    return 0;
}
