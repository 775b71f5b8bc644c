#include "glyph_model.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <stdexcept>

namespace pelmora::ocr {
namespace {

// Zero mean and unit length over the first `n` values; those after them are zero.
void normalise(Feature& f, int n = kFeatureDim) {
    const auto head = std::span(f).first(static_cast<std::size_t>(n));
    std::ranges::fill(std::span(f).subspan(head.size()), 0.0f);
    float mean = 0;
    for (float v : head) mean += v;
    mean /= static_cast<float>(std::max(n, 1));
    float norm = 0;
    for (float& v : head) {
        v -= mean;
        norm += v * v;
    }
    norm = std::sqrt(norm);
    if (norm < 1e-6f) f.fill(0);
    else
        for (float& v : head) v /= norm;
}

float dot(const Feature& a, const Feature& b) {
    float s = 0;
    for (int i = 0; i < kFeatureDim; ++i) s += a[i] * b[i];
    return s;
}

}  // namespace

int classIndex(char c) {
    auto pos = kMrzAlphabet.find(c);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

GlyphModel GlyphModel::fromPgm(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    in >> magic;
    auto skipComments = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string line;
            std::getline(in, line);
            in >> std::ws;
        }
    };
    skipComments();
    in >> w;
    skipComments();
    in >> h;
    skipComments();
    in >> maxv;
    in.get();
    if (magic != "P5" || w != kFeatureDim || h <= 0 || h % kClassCount != 0 || maxv != 255)
        throw std::runtime_error("glyph model: not a model PGM");
    GlyphModel m;
    auto& set = m.sets_.emplace_back();
    set.perClass = h / kClassCount;
    std::string row(static_cast<std::size_t>(w), '\0');
    for (int r = 0; r < h; ++r) {
        if (!in.read(row.data(), w)) throw std::runtime_error("glyph model: truncated");
        Feature f;
        for (int i = 0; i < w; ++i) f[i] = (static_cast<unsigned char>(row[i]) - 128.0f) / 127.0f;
        normalise(f);
        set.prototypes.emplace_back(r / set.perClass, f);
    }
    return m;
}

std::string GlyphModel::toPgm() const {
    const auto& set = sets_.at(0);
    std::ostringstream out;
    out << "P5\n# pelmora MRZ glyph prototypes: " << set.perClass << " per class, classes " << kMrzAlphabet << "\n"
        << kFeatureDim << " " << set.prototypes.size() << "\n255\n";
    for (const auto& [cls, f] : set.prototypes) {
        float peak = 1e-6f;
        for (float v : f) peak = std::max(peak, std::fabs(v));
        for (float v : f) out.put(static_cast<char>(std::lround(128.0f + 127.0f * v / peak)));
    }
    return out.str();
}

GlyphModel GlyphModel::train(const std::vector<std::pair<Feature, int>>& samples, int k) {
    GlyphModel m;
    auto& set = m.sets_.emplace_back();
    set.perClass = k;
    for (int cls = 0; cls < kClassCount; ++cls) {
        std::vector<const Feature*> mine;
        for (const auto& [f, c] : samples)
            if (c == cls) mine.push_back(&f);
        if (mine.empty()) throw std::runtime_error(std::string("glyph model: no samples of ") + kMrzAlphabet[cls]);
        std::vector<Feature> centres;
        for (int j = 0; j < k; ++j) centres.push_back(*mine[(j * mine.size()) / k]);
        std::vector<int> owner(mine.size(), 0);
        for (int iter = 0; iter < 12; ++iter) {
            for (std::size_t s = 0; s < mine.size(); ++s) {
                int best = 0;
                for (int j = 1; j < k; ++j)
                    if (dot(*mine[s], centres[j]) > dot(*mine[s], centres[best])) best = j;
                owner[s] = best;
            }
            for (int j = 0; j < k; ++j) {
                Feature sum{};
                int n = 0;
                for (std::size_t s = 0; s < mine.size(); ++s)
                    if (owner[s] == j) {
                        for (int i = 0; i < kFeatureDim; ++i) sum[i] += (*mine[s])[i];
                        ++n;
                    }
                if (n > 0) {
                    normalise(sum);
                    centres[j] = sum;
                }
            }
        }
        for (auto& c : centres) set.prototypes.emplace_back(cls, c);
    }
    return m;
}

float typicalMatch(const std::vector<ClassScores>& cells) {
    if (cells.empty()) return 0.0f;
    std::vector<float> best;
    for (const auto& c : cells) best.push_back(std::ranges::max(c));
    std::ranges::nth_element(best, best.begin() + static_cast<long>(best.size() / 2));
    return best[best.size() / 2];
}

void GlyphModel::addSet(const GlyphModel& other, float stretch) {
    for (auto set : other.sets_) {
        set.stretch *= stretch;
        sets_.push_back(std::move(set));
    }
}

ClassScores GlyphModel::classify(const Feature& f, int set) const {
    const auto& read = sets_.at(static_cast<std::size_t>(set));
    ClassScores s;
    s.fill(-1.0f);
    for (const auto& [cls, p] : read.prototypes) s[cls] = std::max(s[cls], dot(f, p));
    if (read.stretch != 1.0f)
        for (float& v : s) v = 1.0f - read.stretch * (1.0f - v);
    return s;
}

ClassScores GlyphModel::classifyTop(const Feature& f, int rows, int set) const {
    if (rows >= kGridH) return classify(f, set);
    const int n = std::max(0, rows) * kGridW;
    auto top = [n](Feature g) {
        normalise(g, n);
        return g;
    };
    const auto& read = sets_.at(static_cast<std::size_t>(set));
    const Feature seen = top(f);
    ClassScores s;
    s.fill(-1.0f);
    for (const auto& [cls, p] : read.prototypes) s[cls] = std::max(s[cls], dot(seen, top(p)));
    if (read.stretch != 1.0f)
        for (float& v : s) v = 1.0f - read.stretch * (1.0f - v);
    return s;
}

GlyphModel mrzGlyphModel(std::string_view sharpPgm, std::string_view photoPgm) {
    // Learnt from blurred, noisy glyphs, the photo set's prototypes are smooth and stand close to
    // every glyph, leaving less between a glyph and its runners-up than the sharp set does: a
    // margin there means about twice as much. Unstretched, two blurred public specimens lost
    // name letters to doubt; from 1.5 to 2.5, 1,404 evaluation pages read within 13 fields of
    // one another, 2 the most.
    constexpr float kPhotoStretch = 2.0f;
    auto model = GlyphModel::fromPgm(sharpPgm);
    model.addSet(GlyphModel::fromPgm(photoPgm), kPhotoStretch);
    return model;
}

}  // namespace pelmora::ocr
