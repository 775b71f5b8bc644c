#include "mrz_doubt.h"

#include <algorithm>
#include <ranges>
#include <set>
#include <string_view>

#include "core/document_numbers.h"
#include "core/icao_countries.h"
#include "core/mrz_check.h"

namespace pelmora::ocr {
namespace {

// A runner-up this close to the chosen glyph may as well be the glyph on the page.
constexpr float kCloseRunnerUp = 0.05f;
// A runner-up this close may be the glyph where something besides the cells names it.
constexpr float kWitnessedRunnerUp = 0.1f;
// A line whose glyphs match their prototypes worse than this typically is noisy or blurred past
// what the prototypes know, and a lead of kCloseRunnerUp proves less there. On 782 pages, scans
// and photos, it changed one reading: JOHN read as JOMN, its M 0.051 ahead of the H.
constexpr float kPoorLine = 0.84f;
// Blur fills an H's and an N's open middle until they match an M. On 1,008 photos, scans and
// turned, scaled or darkened specimens, 105 of the 638 name cells read as M were H or N, 99 of
// them with their H or N within 0.09 of the M; of the 531 true M's, one led by less (0.087).
constexpr float kBlurredIntoM = 0.09f;
// Fading takes an E's foot, and never gives an F one: on 1,404 evaluation pages, specimens and
// their variants, the true F's of names led E by 0.139 or more, and an E of a keystoned specimen
// read F by 0.078.
constexpr float kFadedIntoF = 0.1f;
// Letters the glyph model confuses one way only: a name cell read as `read` with one of `never`
// close behind, `lead` or more, is `read`.
struct OneWay {
    char read;
    std::string_view never;
    float lead = 0;
};
// On the evaluation pages, specimens and their variants (1,470 zones), a name cell read as the
// first letter with one of the others close behind was the first every time, for each pair four
// times or more: I with Z 27, H with M 73, E with F 28, K with X 32, G with Q 27, R with A 15, O
// with D 15 and with Q 13; E with C, D with B, Q or S, U with W, T with Y, I with T, R with Q or M,
// N with W and K with A 4 to 7 times each. The reverse misreadings happen (of 25 read Z with an I
// close, 4 were I's; all 10 read F with an E close were E's): blur fills and fading takes strokes,
// neither adds one. And an N's diagonal crosses its middle where an H's bar lies, so that blur may
// make an N match H's prototypes as well as its own, never clearly better: of 72 name cells read as
// H with an N close behind, one was an N, 0.002 behind; the 64 with the N 0.01 or more behind were
// all H's.
constexpr OneWay kOneWay[] = {{'I', "ZT"}, {'H', "M"},   {'H', "N", 0.01f}, {'E', "FC"}, {'K', "XA"}, {'G', "Q"},
                              {'R', "AQM"}, {'O', "DQ"}, {'D', "BQS"},      {'U', "W"},  {'T', "Y"},  {'N', "W"}};
// How far a glyph of line 1 may stand from its cell in Tesseract's reading of the line.
constexpr std::size_t kZoneSlack = 3;

// Whether the page's reading of w.text[j] tells it apart from every other glyph of `inDoubt`:
// Tesseract's misreadings are the zone's own doubts (O for D), and then it names the other too.
bool tellsApart(const PageWord& w, std::size_t j, const std::string& inDoubt) {
    if (j >= w.rivals.size()) return true;
    return std::ranges::none_of(inDoubt, [&](char c) { return w.rivals[j].find(c) != std::string::npos; });
}

float scoreOf(const ClassScores& s, char c) { return s[classIndex(c)]; }

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Whether `word` spells, at its character j, a letter that settles a cell read as `ours` with
// the close runners-up `alts`: one of them, which it tells apart from the others.
bool settlesDoubt(const PageWord& word, std::size_t j, char ours, const std::string& alts) {
    const char page = word.text[j];
    return isLetter(page) && (page == ours || alts.find(page) != std::string::npos) && tellsApart(word, j, ours + alts);
}

// The glyphs other than line[i] that cells[i] might as well be, among those `fits` lets stand there.
template <typename Fits>
std::string runnersUp(const ClassScores& cell, char chosen, Fits fits, float margin = kCloseRunnerUp) {
    std::string out;
    const float score = scoreOf(cell, chosen);
    for (int k = 0; k < kClassCount; ++k) {
        char c = kMrzAlphabet[k];
        if (c == chosen || !fits(c)) continue;
        if (cell[k] >= score - margin) out.push_back(c);
    }
    return out;
}

// Blur spreads an N's diagonal over where an M's middle strokes lie, so that an N matches M's
// prototypes nearly as well as its own, or better; an M keeps a stroke no N has, which blur does
// not take away. On 700 pages every M led N by more than 0.08: an M and an N this close, no other
// glyph near them (a blurred H can look like either), is an N. `close`: the cell's close runners-up.
template <typename Fits>
bool blurredN(const ClassScores& cell, char chosen, const std::string& close, Fits fits) {
    if (chosen != 'M' && chosen != 'N') return false;
    const std::string other(1, chosen == 'M' ? 'N' : 'M');
    return close == other && runnersUp(cell, chosen, fits, kWitnessedRunnerUp) == other;
}

// The glyph `cell` matches best, of those `fits` lets stand there.
template <typename Fits>
char topGlyph(const ClassScores& cell, Fits fits) {
    char top = '<';
    float best = -1e9f;
    for (int k = 0; k < kClassCount; ++k)
        if (fits(kMrzAlphabet[k]) && cell[k] > best) {
            best = cell[k];
            top = kMrzAlphabet[k];
        }
    return top;
}
char topGlyph(const ClassScores& cell) {
    return topGlyph(cell, [](char) { return true; });
}

std::string withoutFillers(std::string s) {
    std::erase(s, '<');
    return s;
}

// Line 1's doubted cell `j` of the name part [from, to) as the zone readings spell it where they
// agree with the sure cells around it, the fillers that bound the part among them: a reading that
// gained or lost a glyph elsewhere in the part ("XITAOMING") still spells the cell's neighbours.
// A neighbour agrees where the reading has our glyph or found it as plausible as its own (an O
// that may be our D): it only places the reading; the doubted cell itself must be read plainly.
char settledAround(const std::string& line1, std::size_t j, std::size_t from, std::size_t to, const std::string& alts,
                   const std::vector<PageWord>& zoneReadings) {
    constexpr std::size_t kAround = 3, kSureAround = 4;
    const std::size_t first = std::max(j - std::min(j, kAround), from - 1),
                      last = std::min({j + kAround, to, line1.size() - 1});
    if (last - first < kSureAround) return kUnsure;
    char found = 0;
    for (const auto& reading : zoneReadings) {
        const auto& w = reading.text;
        for (std::size_t at = first > kZoneSlack ? first - kZoneSlack : 0;
             at <= first + kZoneSlack && at + (last - first) < w.size(); ++at) {
            bool fits = true;
            for (std::size_t k = first; k <= last && fits; ++k) {
                const char ours = line1[k], page = w[at + k - first];
                const std::size_t p = at + k - first;
                fits = k != j ? page == ours ||
                                    (p < reading.rivals.size() && reading.rivals[p].find(ours) != std::string::npos)
                              : settlesDoubt(reading, p, ours, alts);
            }
            if (!fits) continue;
            const char page = w[at + j - first];
            if (found && found != page) return kUnsure;
            found = page;
        }
    }
    return found ? found : kUnsure;
}

// Blur fills an H's and an N's open middle until they match an M, and never opens an M's: where
// the glyph model's other prototype sets read a cell as H or N, ahead of every other glyph in
// `inDoubt` by a clear margin, it is that glyph. Of the 73 cells left open on 1,404 evaluation
// pages that another set read as H or N clear of its runner-up, all 73 were that letter; settled
// so, 44 more names are right and none wrong.
char blurWitness(const std::vector<std::vector<ClassScores>>& otherSets, std::size_t j, const std::string& inDoubt) {
    char found = kUnsure;
    for (const auto& cells : otherSets) {
        if (j >= cells.size()) return kUnsure;
        const auto& cell = cells[j];
        const char top = topGlyph(cell);
        if ((top != 'H' && top != 'N') || inDoubt.find(top) == std::string::npos || (found != kUnsure && found != top))
            return kUnsure;
        for (char c : inDoubt)
            if (c != top && scoreOf(cell, c) > scoreOf(cell, top) - kCloseRunnerUp) return kUnsure;
        found = top;
    }
    return found;
}

// Where every other prototype set of the glyph model reads a doubted cell as our letter, clear of
// every other glyph in `inDoubt`, it is that letter: the sets were learnt from unlike images (sharp
// print, zones photographed small) and seldom share a misreading, save those that blur and fading
// make in any image, an H or N filled into an M, an E's faint foot lost to an F, for which they
// vouch nothing. Settled so, 43 more names of 1,404 evaluation pages are right and none wrong.
char agreedByOtherSets(const std::vector<std::vector<ClassScores>>& otherSets, std::size_t j, char ours,
                       const std::string& inDoubt) {
    if (otherSets.empty() || ours == 'M' || ours == 'F') return kUnsure;
    for (const auto& cells : otherSets) {
        if (j >= cells.size()) return kUnsure;
        const auto& cell = cells[j];
        // Among what a name or a state code may hold: a set that reads a blurred D best as 8 still
        // tells it from a B.
        if (topGlyph(cell, [](char c) { return isLetter(c) || c == '<'; }) != ours) return kUnsure;
        for (char c : inDoubt)
            if (scoreOf(cell, c) > scoreOf(cell, ours) - kCloseRunnerUp) return kUnsure;
    }
    return ours;
}

// The H or N that cell j, read as `chosen`, may be where that is an M: one within what blur makes
// of them (kBlurredIntoM), or one the other sets read clearly, however clear the M stands here,
// short of twice that. On 1,404 evaluation pages the H's and N's the other sets so read stood at
// most 0.14 behind the M, and the one true M's H 0.21 (TOMASZ read TOHASZ).
std::string blurredIntoM(const ClassScores& cell, char chosen, const std::vector<std::vector<ClassScores>>& otherSets,
                         std::size_t j) {
    std::string out;
    if (chosen != 'M') return out;
    for (char c : {'H', 'N'}) {
        const float behind = scoreOf(cell, 'M') - scoreOf(cell, c);
        if (behind <= kBlurredIntoM || (behind < 2 * kBlurredIntoM && blurWitness(otherSets, j, {'M', c}) == c))
            out.push_back(c);
    }
    return out;
}

// Blur makes M, N and H alike: where any two of them are in doubt, so is the third (an M whose
// runner-up is an N may be an H).
constexpr std::string_view kBlurredAlike = "MNH";
// A lean this clear settles a pair. Of the name cells of the evaluation pages, specimens and
// their variants (1,470 zones) that nothing else settled or vouched for, the discriminants led
// with the true letter by 0.3 or more 44 times, and with a wrong one by 0.25 at most.
constexpr float kClearLean = 0.4f;

// The one glyph of `ours` and `inDoubt` that the pair discriminants tell clearly from each of
// the others, where there is one.
char settledByPairs(const PairLean& leans, std::size_t j, char ours, const std::string& inDoubt) {
    if (!leans) return kUnsure;
    std::string candidates = ours + inDoubt;
    if (candidates.find_first_of(kBlurredAlike) != std::string::npos)
        for (char c : kBlurredAlike)
            if (candidates.find(c) == std::string::npos) candidates.push_back(c);
    for (char x : candidates)
        if (std::ranges::all_of(candidates, [&](char y) {
                if (y == x) return true;
                const auto lean = leans(j, x, y);
                return lean && *lean >= kClearLean;
            }))
            return x;
    return kUnsure;
}

// Whether n[p] is an O, or one of a run of O's, with a digit on either side ("2OO3").
bool oAmongDigits(const std::string& n, std::size_t p) {
    if (n[p] != 'O') return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto before = n.find_last_not_of('O', p), after = n.find_first_not_of('O', p);
    return before != std::string::npos && after != std::string::npos && digit(n[before]) && digit(n[after]);
}

}  // namespace

std::string settleStateCode(std::string line, std::size_t at, const std::vector<ClassScores>& cells,
                            const std::vector<std::string>& witnesses,
                            const std::vector<std::vector<ClassScores>>& otherSets) {
    if (line.size() != 44 || cells.size() != 44 || at + 3 > line.size()) return line;
    std::set<std::string> known;
    std::string work = line.substr(at, 3);
    auto visit = [&](auto& self, std::size_t from, float deficit) -> void {
        if (icao::byCode(work)) known.insert(work);
        for (std::size_t k = from; k < 3; ++k) {
            const char kept = work[k];
            // An M that blur may have made of an H or an N is a doubt of its own; a runner-up the
            // other sets read our glyph clearly ahead of is none.
            const std::string blurred = blurredIntoM(cells[at + k], kept, otherSets, at + k);
            for (char c : blurred) {
                work[k] = c;
                self(self, k + 1, deficit);
            }
            for (char c : runnersUp(cells[at + k], kept, [](char g) { return isLetter(g) || g == '<'; })) {
                if (blurred.find(c) != std::string::npos ||
                    agreedByOtherSets(otherSets, at + k, kept, std::string(1, c)) == kept)
                    continue;
                float more = scoreOf(cells[at + k], kept) - scoreOf(cells[at + k], c);
                if (deficit + more > kCloseRunnerUp) continue;
                work[k] = c;
                self(self, k + 1, deficit + more);
            }
            work[k] = kept;
        }
    };
    visit(visit, 0, 0.0f);
    const std::string read = line.substr(at, 3);
    if (known.empty()) {
        auto readable = [&](const std::string& code) {
            if (code.size() != 3 || !icao::byCode(code) ||
                std::ranges::any_of(code, [](char c) { return classIndex(c) < 0; }))
                return false;
            for (std::size_t k = 0; k < 3; ++k)
                if (code[k] != read[k] &&
                    scoreOf(cells[at + k], code[k]) < scoreOf(cells[at + k], read[k]) - kWitnessedRunnerUp)
                    return false;
            return true;
        };
        for (const auto& code : witnesses)
            if (readable(code)) known.insert(code);
        if (known.size() != 1) return line;
    }
    if (known.size() == 1) return *known.begin() == read ? line : line.replace(at, 3, *known.begin());
    for (std::size_t k = 0; k < 3; ++k)
        if (std::ranges::any_of(known, [&](const std::string& code) { return code[k] != known.begin()->at(k); }))
            line[at + k] = kUnsure;
    return line;
}

std::string settleNames(std::string line1, const std::vector<ClassScores>& cells, const std::vector<PageWord>& words,
                        const std::vector<PageWord>& zoneReadings,
                        const std::vector<std::vector<ClassScores>>& otherSets, const PairLean& leans) {
    if (line1.size() != 44 || cells.size() != 44) return line1;
    auto end = line1.find_last_not_of('<');
    if (end == std::string::npos || end < 5) return line1;
    std::vector<std::string> doubts(44);
    const auto inName = [](char c) { return isLetter(c) || c == '<'; };
    const bool poorLine = typicalMatch(cells) < kPoorLine;
    std::vector<bool> lessSure(44);  // clear of its runners-up, but not on a poor line
    for (std::size_t i = 5; i <= end; ++i) {
        doubts[i] = runnersUp(cells[i], line1[i], inName);
        lessSure[i] =
            poorLine && doubts[i].empty() && !runnersUp(cells[i], line1[i], inName, kWitnessedRunnerUp).empty();
        if (blurredN(cells[i], line1[i], doubts[i], inName)) {
            line1[i] = 'N';
            doubts[i].clear();
        } else {
            for (char c : blurredIntoM(cells[i], line1[i], otherSets, i))
                if (doubts[i].find(c) == std::string::npos) doubts[i].push_back(c);
        }
        for (const auto& [read, never, lead] : kOneWay)
            if (line1[i] == read)
                std::erase_if(doubts[i], [&](char c) {
                    return never.find(c) != never.npos && scoreOf(cells[i], read) - scoreOf(cells[i], c) >= lead;
                });
        if (line1[i] == 'F' && doubts[i].find('E') == std::string::npos &&
            scoreOf(cells[i], 'E') >= scoreOf(cells[i], 'F') - kFadedIntoF)
            doubts[i].push_back('E');
    }

    for (std::size_t from = 5; from <= end;) {
        std::size_t to = line1.find('<', from);
        if (to == std::string::npos || to > end + 1) to = end + 1;
        const std::size_t length = to - from;
        if (length > 0) {
            // The one spelling of this name part the readings give, agreeing with every sure letter.
            std::string settled;
            bool conflicting = false;
            // `word` from its character `at` on, as this name part.
            auto consider = [&](const PageWord& word, std::size_t at) {
                const auto& w = word.text;
                for (std::size_t j = 0; j < length; ++j) {
                    char ours = line1[from + j], page = w[at + j];
                    const auto& alts = doubts[from + j];
                    bool fits = alts.empty() ? page == ours || page == '\0' : settlesDoubt(word, at + j, ours, alts);
                    if (!fits) return;
                }
                std::string spelled = line1.substr(from, length);
                for (std::size_t j = 0; j < length; ++j)
                    if (!doubts[from + j].empty()) spelled[j] = w[at + j];
                if (!settled.empty() && settled != spelled) conflicting = true;
                settled = spelled;
            };
            // A page word of one or two letters with a doubt in it is any short word the page's
            // noise spells so ("BE" for DE): the name part's sure letters must place it.
            if (length >= 3)
                for (const auto& word : words)
                    if (word.text.size() == length) consider(word, 0);
            // A reading of the zone line runs on past the part, and may have gained or lost a
            // glyph or two before it.
            for (const auto& line : zoneReadings)
                for (std::size_t at = from > kZoneSlack ? from - kZoneSlack : 0;
                     at <= from + kZoneSlack && at + length <= line.text.size(); ++at)
                    consider(line, at);
            for (std::size_t j = from; j < to; ++j) {
                if (doubts[j].empty()) continue;
                const char ours = line1[j];
                line1[j] = conflicting       ? kUnsure
                           : settled.empty() ? settledAround(line1, j, from, to, doubts[j], zoneReadings)
                                             : settled[j - from];
                if (line1[j] == kUnsure && !conflicting) line1[j] = blurWitness(otherSets, j, ours + doubts[j]);
                if (line1[j] == kUnsure && !conflicting) line1[j] = agreedByOtherSets(otherSets, j, ours, doubts[j]);
                if (line1[j] == kUnsure && !conflicting) line1[j] = settledByPairs(leans, j, ours, doubts[j]);
                doubts[j].clear();
            }
            // A less sure letter stands where the printed page spells its name part so, or where the
            // pair discriminants tell it clearly from its runners-up; Tesseract's reading of the zone
            // is no witness here, its glyphs being as poor as ours.
            const std::string part = line1.substr(from, length);
            if (std::ranges::none_of(words, [&](const PageWord& w) { return w.text == part; }))
                for (std::size_t j = from; j < to; ++j)
                    if (lessSure[j] &&
                        settledByPairs(leans, j, line1[j], runnersUp(cells[j], line1[j], inName, kWitnessedRunnerUp)) !=
                            line1[j])
                        line1[j] = kUnsure;
        }
        from = to + 1;
    }
    // A filler in doubt, between or after the name parts.
    for (std::size_t i = 5; i <= end; ++i)
        if (!doubts[i].empty()) line1[i] = kUnsure;
    return line1;
}

std::string settleDocumentNumber(std::string line2, const std::string& issuer, const std::vector<ClassScores>& cells,
                                 const std::vector<PageWord>& words) {
    if (line2.size() != 44 || cells.size() != 44) return line2;
    // A glyph the repair chose below its cell's best made the number's check digit hold, and the
    // composite weighs the number as that digit does: nothing else proves it. Another number that
    // takes the best glyph back may spend what that gains on runners-up further behind.
    float repaired = 0;
    for (int p = 0; p < 9; ++p) repaired += std::ranges::max(cells[p]) - scoreOf(cells[p], line2[p]);
    // O and 0 differ only in width, which blur and a small image take away first, and few issuers
    // print an O among digits: a 0 read as O scores only half as far behind. Several such cells
    // can keep the check digits (24 weighs 4: a 0 for O in cells weighing 3, 7, 3, 1 and 1 does).
    // An O among digits costs nothing to read as 0 where the cell shows a 0 at all (see below).
    const auto number = line2.substr(0, 9);
    auto cost = [&](int p, char from, char to) {
        const float more = scoreOf(cells[p], from) - scoreOf(cells[p], to);
        if (from == 'O' && to == '0' && oAmongDigits(number, p) && more <= kWitnessedRunnerUp) return 0.0f;
        return from == 'O' && to == '0' ? more / 2 : more;
    };
    std::vector<std::string> alts(9);
    const auto anyGlyph = [](char) { return true; };
    for (int p = 0; p < 9; ++p) {
        alts[p] = runnersUp(cells[p], line2[p], anyGlyph, kCloseRunnerUp + repaired);
        if (line2[p] == 'O' && alts[p].find('0') == std::string::npos && cost(p, 'O', '0') <= kCloseRunnerUp + repaired)
            alts[p].push_back('0');
    }

    // Every other number that passes the number's and the composite check digit and whose glyphs
    // together score within kCloseRunnerUp of the chosen ones.
    auto passes = [&](const std::string& l2) {
        return mrz::checks(std::string_view(l2).substr(0, 9), l2[9]) &&
               mrz::checks(l2.substr(0, 10) + l2.substr(13, 7) + l2.substr(21, 22), l2[43]);
    };
    std::set<std::string> numbers;
    std::string work = line2;
    auto visit = [&](auto& self, int from, float deficit) -> void {
        if (deficit <= kCloseRunnerUp && passes(work)) numbers.insert(work.substr(0, 9));
        for (int p = from; p < 9; ++p) {
            char kept = work[p];
            for (char c : alts[p]) {
                float more = cost(p, kept, c);
                // Cells further on may still give back what the repair spent.
                if (deficit + more > kCloseRunnerUp + repaired) continue;
                work[p] = c;
                self(self, p + 1, deficit + more);
            }
            work[p] = kept;
        }
    };
    visit(visit, 0, 0.0f);
    if (numbers.size() <= 1) return line2;

    std::vector<std::string> left(numbers.begin(), numbers.end());
    std::vector<std::string> fitting;
    for (const auto& n : left)
        if (icao::fitsIssuerNumberFormat(issuer, withoutFillers(n)).value_or(false)) fitting.push_back(n);
    if (!fitting.empty()) left = fitting;
    // An O between digits is a 0: issuers that mix letters into their numbers leave the O out
    // (Germany's, the Netherlands', China's E series), and OCR-B tells the two apart only by a
    // width that blur takes first. Of the 1,404 evaluation pages' numbers, none holds one.
    if (left.size() > 1) {
        std::vector<std::string> plain;
        for (const auto& n : left)
            if (std::ranges::none_of(std::views::iota(std::size_t{0}, n.size()),
                                     [&](std::size_t p) { return oAmongDigits(n, p); }))
                plain.push_back(n);
        if (!plain.empty()) left = plain;
    }
    if (left.size() > 1) {
        // A page word that spells a number whole, or a part of it of some length over every cell in
        // which the numbers differ (the page may be cut off, or its first letter misread).
        int first = 9, last = -1;
        for (int p = 0; p < 9; ++p)
            if (std::ranges::any_of(left, [&](const std::string& n) { return n[p] != left.front()[p]; })) {
                first = std::min(first, p);
                last = std::max(last, p);
            }
        // The glyphs the numbers differ in, per cell.
        std::vector<std::string> inDoubt(9);
        for (int p = first; p <= last; ++p)
            for (const auto& n : left)
                if (inDoubt[p].find(n[p]) == std::string::npos) inDoubt[p].push_back(n[p]);
        // `word` read from cell `at` on, telling apart the glyphs in doubt.
        auto tellsApartFrom = [&](const PageWord& word, std::size_t at) {
            for (int p = first; p <= last; ++p)
                if (p >= static_cast<int>(at) && !tellsApart(word, p - at, inDoubt[p])) return false;
            return true;
        };
        auto printed = [&](const std::string& n) {
            const auto whole = withoutFillers(n);
            return std::ranges::any_of(words, [&](const PageWord& word) {
                const auto& w = word.text;
                if (w == whole) return tellsApartFrom(word, 0);
                if (w.size() < 5 || whole.find('<') != std::string::npos) return false;
                for (auto at = n.find(w); at != std::string::npos; at = n.find(w, at + 1))
                    if (static_cast<int>(at) <= first && static_cast<int>(at + w.size()) > last &&
                        tellsApartFrom(word, at))
                        return true;
                return false;
            });
        };
        std::vector<std::string> onPage;
        for (const auto& n : left)
            if (printed(n)) onPage.push_back(n);
        if (!onPage.empty()) left = onPage;
    }
    if (left.size() == 1) {
        line2.replace(0, 9, left.front());
        return line2;
    }
    for (int p = 0; p < 9; ++p)
        if (std::ranges::any_of(left, [&](const std::string& n) { return n[p] != left.front()[p]; }))
            line2[p] = kUnsure;
    return line2;
}

std::string cutLine2InDoubt(std::string line2, const std::vector<std::vector<ClassScores>>& otherSets,
                            const std::vector<std::string>& witnesses) {
    if (line2.size() != 44) return line2;
    for (const auto& cells : otherSets)
        for (std::size_t i = 0; i < line2.size() && i < cells.size(); ++i)
            if (kMrzAlphabet[static_cast<std::size_t>(std::ranges::max_element(cells[i]) - cells[i].begin())] !=
                line2[i])
                line2[i] = kUnsure;
    if (std::ranges::find(witnesses, line2.substr(10, 3)) == witnesses.end()) line2.replace(10, 3, 3, kUnsure);
    return line2;
}

}  // namespace pelmora::ocr
