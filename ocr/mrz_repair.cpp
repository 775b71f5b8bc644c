#include "mrz_repair.h"

#include <limits>

#include "core/mrz_check.h"

namespace pelmora::ocr {
namespace {

enum Kind : unsigned { kDigit = 1, kLetter = 2, kFiller = 4 };

bool allowed(char c, unsigned kinds) {
    if (c >= '0' && c <= '9') return kinds & kDigit;
    if (c >= 'A' && c <= 'Z') return kinds & kLetter;
    return c == '<' && (kinds & kFiller);
}

// What each position of line 2 may hold.
unsigned line2Kind(int i) {
    // These kinds limit both the first choice and the later repairs: at position 13 an O that
    // outscores 0 is still passed over, because only digits may stand there.
    if (i <= 8 || (i >= 28 && i <= 41)) return kDigit | kLetter | kFiller;
    if (i == 9 || (i >= 13 && i <= 19) || (i >= 21 && i <= 27) || i == 43) return kDigit;
    if (i >= 10 && i <= 12) return kLetter | kFiller;
    if (i == 42) return kDigit | kFiller;
    return kLetter | kFiller;  // 20, the sex: M, F or <
}

// Ties keep the earlier class in kMrzAlphabet, and a filler comes back when no class qualifies. A
// non-empty `only` narrows `kinds` further.
char best(const ClassScores& s, unsigned kinds, const std::string& only = "") {
    char choice = '<';
    float top = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < kClassCount; ++k) {
        char c = kMrzAlphabet[k];
        if (!allowed(c, kinds) || (!only.empty() && only.find(c) == std::string::npos)) continue;
        if (s[k] > top) {
            top = s[k];
            choice = c;
        }
    }
    return choice;
}

struct Field {
    int from, length, check;
};
// {13, 6, 19} means characters 13 to 18 with their check digit at 19. The ranges do not overlap,
// so a repair within one field cannot upset another field's check.
constexpr Field kFields[] = {{0, 9, 9}, {13, 6, 19}, {21, 6, 27}, {28, 14, 42}};

// Joins 10 + 7 + 22 = 39 characters, leaving out 10 to 12 and 20, which no check digit covers.
std::string compositeOf(const std::string& l2) { return l2.substr(0, 10) + l2.substr(13, 7) + l2.substr(21, 22); }

bool fieldOk(const std::string& l2, const Field& f) { return mrz::checks(l2.substr(f.from, f.length), l2[f.check]); }
bool compositeOk(const std::string& l2) { return mrz::checks(compositeOf(l2), l2[43]); }

float scoreOf(const ClassScores& s, char c) { return s[classIndex(c)]; }

// The cheapest single change among `positions` after which `ok` holds; false when there is none.
template <typename Ok>
bool cheapestFix(std::string& l2, const std::vector<ClassScores>& cells, const std::vector<int>& positions, Ok ok) {
    float bestCost = std::numeric_limits<float>::infinity();
    int bestPos = -1;
    char bestChar = 0;
    for (int p : positions) {
        char current = l2[p];
        for (int k = 0; k < kClassCount; ++k) {
            char c = kMrzAlphabet[k];
            if (c == current || !allowed(c, line2Kind(p)) || (p == 20 && c != 'M' && c != 'F' && c != '<')) continue;
            l2[p] = c;
            if (ok(l2)) {
                // The score given up by the change: with the current glyph at 0.9, rivals at 0.7
                // and 0.4 cost 0.2 and 0.5, so the first wins.
                float cost = scoreOf(cells[p], current) - cells[p][k];
                if (cost < bestCost) {
                    bestCost = cost;
                    bestPos = p;
                    bestChar = c;
                }
            }
            // Each trial must start from the unchanged line, or two changes would be tested
            // together.
            l2[p] = current;
        }
    }
    if (bestPos < 0) return false;
    l2[bestPos] = bestChar;
    return true;
}

}  // namespace

int td3ChecksPassed(const std::string& l2) {
    // The fixed offsets below need all 44 characters.
    if (l2.size() != 44) return 0;
    int n = compositeOk(l2) ? 1 : 0;
    for (const auto& f : kFields) n += fieldOk(l2, f) ? 1 : 0;
    return n;
}

MrzReading repairTd3(const std::vector<ClassScores>& c1, const std::vector<ClassScores>& c2) {
    MrzReading r;
    double total = 0;
    // Line 1: "P", the type, then letters and fillers only.
    r.line1 = "P";
    for (int i = 1; i < 44; ++i) r.line1.push_back(best(c1[i], kLetter | kFiller));
    // Name parts are joined by one filler, surname and given names by two: three in a row end
    // the name, and only fillers follow.
    if (auto end = r.line1.find("<<<", 5); end != std::string::npos) r.line1.replace(end, 44 - end, 44 - end, '<');
    for (int i = 0; i < 44; ++i) {
        char c = line2Kind(i) == (kLetter | kFiller) && i == 20 ? best(c2[i], kLetter | kFiller, "MF<")
                                                                 : best(c2[i], line2Kind(i));
        r.line2.push_back(c);
    }

    for (const auto& f : kFields) {
        if (fieldOk(r.line2, f)) continue;
        std::vector<int> positions;
        for (int p = f.from; p < f.from + f.length; ++p) positions.push_back(p);
        // The check digit may itself be the misread glyph.
        positions.push_back(f.check);
        if (cheapestFix(r.line2, c2, positions, [&](const std::string& l) { return fieldOk(l, f); })) ++r.repairs;
    }
    if (!compositeOk(r.line2)) {
        // Only where every field's own check still holds afterwards.
        std::vector<int> positions;
        // The positions compositeOf reads, plus the composite digit at 43; a change elsewhere
        // could not affect this check.
        for (int p = 0; p < 44; ++p)
            if (p < 10 || (p >= 13 && p <= 19) || p >= 21) positions.push_back(p);
        if (cheapestFix(r.line2, c2, positions, [&](const std::string& l) {
                if (!compositeOk(l)) return false;
                for (const auto& f : kFields)
                    if (fieldOk(r.line2, f) && !fieldOk(l, f)) return false;
                return true;
            }))
            ++r.repairs;
    }
    // Counted on the final line, since a repair may have found no fitting character.
    r.checksPassed = td3ChecksPassed(r.line2);
    for (int i = 0; i < 44; ++i) total += scoreOf(c1[i], r.line1[i]) + scoreOf(c2[i], r.line2[i]);
    r.confidence = total / 88.0;
    return r;
}

}  // namespace pelmora::ocr
