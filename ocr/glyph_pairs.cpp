/*
 * Trains, stores and applies linear functions that tell two glyph classes apart. Training gathers
 * each pair's means and pooled covariance, solves for the weights with a Cholesky factorisation
 * and rescales them. The resulting pairs can be written as text and parsed back, and a lookup
 * scores a feature vector against one of them. Bad text, too few samples and a covariance that
 * cannot be factored are reported as std::runtime_error.
 */
#include "glyph_pairs.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace pelmora::ocr {
namespace {

// Solves a x = y for a symmetric positive definite `a` (d x d, row-major), by Cholesky: 280
// unknowns, once per pair at training time, not worth a linear-algebra library.
std::vector<double> solveSpd(std::vector<double> a, std::vector<double> y, int d) {
    // The factor L overwrites the lower triangle of the by-value copy, column by column, each
    // column needing those to its left. Entries above the diagonal are never read.
    for (int j = 0; j < d; ++j) {
        double diag = a[j * d + j];
        for (int k = 0; k < j; ++k) diag -= a[j * d + k] * a[j * d + k];
        if (diag <= 0) throw std::runtime_error("glyph pairs: covariance not positive definite");
        a[j * d + j] = std::sqrt(diag);
        for (int i = j + 1; i < d; ++i) {
            double s = a[i * d + j];
            for (int k = 0; k < j; ++k) s -= a[i * d + k] * a[j * d + k];
            a[i * d + j] = s / a[j * d + j];
        }
    }
    // Forward substitution solves L z = y in place, so y[k] for k < i already holds z.
    for (int i = 0; i < d; ++i) {
        for (int k = 0; k < i; ++k) y[i] -= a[i * d + k] * y[k];
        y[i] /= a[i * d + i];
    }
    // Back substitution with L transposed, hence a[k * d + i] rather than a[i * d + k]. It must
    // run from the last unknown up.
    for (int i = d - 1; i >= 0; --i) {
        for (int k = i + 1; k < d; ++k) y[i] -= a[k * d + i] * y[k];
        y[i] /= a[i * d + i];
    }
    return y;
}

float dot(const Feature& a, const Feature& b) {
    float s = 0;
    for (int i = 0; i < kFeatureDim; ++i) s += a[i] * b[i];
    return s;
}

}  // namespace

GlyphPairs GlyphPairs::fromText(std::string_view text) {
    GlyphPairs out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        Pair p{};
        // Labels are read as single characters, and both must be known to the glyph model.
        if (!(row >> p.a >> p.b >> p.bias) || classIndex(p.a) < 0 || classIndex(p.b) < 0)
            throw std::runtime_error("glyph pairs: bad line");
        for (float& v : p.w)
            if (!(row >> v)) throw std::runtime_error("glyph pairs: truncated line");
        out.pairs_.push_back(p);
    }
    return out;
}

std::string GlyphPairs::toText() const {
    std::ostringstream out;
    out << "# pelmora MRZ glyph pair discriminants: A B bias, then one weight per feature pixel\n";
    // Five significant digits, so weights read back by fromText are rounded. The '#' header above
    // is skipped there as a comment.
    out.precision(5);
    for (const auto& p : pairs_) {
        out << p.a << ' ' << p.b << ' ' << p.bias;
        for (float v : p.w) out << ' ' << v;
        out << '\n';
    }
    return out.str();
}

GlyphPairs GlyphPairs::train(const std::vector<std::pair<Feature, int>>& samples,
                             const std::vector<std::pair<char, char>>& pairs) {
    constexpr int d = kFeatureDim;
    // Shrunk by a tenth of the mean variance: from a thirtieth to all of it, the discriminants
    // settled the evaluation pages' doubted cells within a few of one another. Logistic
    // regression from there on fitted the rendered glyphs closer and settled some of them wrong.
    constexpr double kShrink = 0.1;
    GlyphPairs out;
    for (auto [a, b] : pairs) {
        const int ia = classIndex(a), ib = classIndex(b);
        std::vector<double> mean[2] = {std::vector<double>(d), std::vector<double>(d)};
        int n[2] = {0, 0};
        for (const auto& [f, c] : samples)
            if (c == ia || c == ib) {
                const int k = c == ia ? 0 : 1;
                for (int i = 0; i < d; ++i) mean[k][i] += f[i];
                ++n[k];
            }
        if (n[0] < 50 || n[1] < 50) throw std::runtime_error(std::string("glyph pairs: too few samples of ") + a + b);
        for (int k = 0; k < 2; ++k)
            for (double& v : mean[k]) v /= n[k];
        // A second pass over the samples, because deviations need the finished means. Each sample
        // is centred on its own class's mean, so the distance between the classes does not count
        // as variance.
        std::vector<double> cov(static_cast<std::size_t>(d) * d);
        std::vector<double> x(d);
        for (const auto& [f, c] : samples)
            if (c == ia || c == ib) {
                const auto& m = mean[c == ia ? 0 : 1];
                for (int i = 0; i < d; ++i) x[i] = f[i] - m[i];
                for (int i = 0; i < d; ++i)
                    for (int j = 0; j <= i; ++j) cov[i * d + j] += x[i] * x[j];
            }
        double trace = 0;
        for (int i = 0; i < d; ++i)
            for (int j = 0; j <= i; ++j) {
                // Two means were estimated from the same samples, so two degrees of freedom go: 50
                // samples of each class divide by 98.
                cov[i * d + j] /= n[0] + n[1] - 2;
                cov[j * d + i] = cov[i * d + j];
                if (i == j) trace += cov[i * d + i];
            }
        // Without this a pixel that never varies would leave a zero on the diagonal, and solveSpd
        // would throw.
        for (int i = 0; i < d; ++i) cov[i * d + i] += kShrink * trace / d;
        std::vector<double> diff(d);
        for (int i = 0; i < d; ++i) diff[i] = mean[0][i] - mean[1][i];
        const auto w = solveSpd(std::move(cov), std::move(diff), d);
        double pa = 0, pb = 0;
        for (int i = 0; i < d; ++i) {
            pa += w[i] * mean[0][i];
            pb += w[i] * mean[1][i];
        }
        // Puts the zero midway between the projected means. With pa = 5 and pb = 1, scale is 0.5
        // and the bias -1.5, so the means score 2.5 - 1.5 = 1 and 0.5 - 1.5 = -1.
        const double scale = 2.0 / (pa - pb);
        Pair p{a, b, static_cast<float>(-(pa + pb) / 2 * scale), {}};
        for (int i = 0; i < d; ++i) p.w[i] = static_cast<float>(w[i] * scale);
        out.pairs_.push_back(p);
    }
    return out;
}

// A pair is stored in one order but answers for both: if M, N scores 0.8, asking for N, M gives
// -0.8. An empty result means no such pair, which differs from 0, an undecided sample.
std::optional<float> GlyphPairs::lean(const Feature& f, char a, char b) const {
    for (const auto& p : pairs_) {
        if (p.a == a && p.b == b) return dot(p.w, f) + p.bias;
        if (p.a == b && p.b == a) return -(dot(p.w, f) + p.bias);
    }
    return std::nullopt;
}

}  // namespace pelmora::ocr
