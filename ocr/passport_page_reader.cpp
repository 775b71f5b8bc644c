#include "passport_page_reader.h"

#include "mrz_band.h"
#include "mrz_doubt.h"
#include "page_preparer.h"
#include "page_text_reader.h"
#include "printed_lines.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>

#include "core/icao_countries.h"

namespace pelmora::ocr {
namespace {

// Line 1 has no check digit; an issuer ICAO knows is its one rule a grid one glyph off breaks.
bool knownIssuer(const MrzReading& r) { return icao::byCode(r.line1.substr(2, 3)) != nullptr; }
// The same, once a close runner-up may stand for a letter of it, as for any state code read.
bool knownIssuerOnceSettled(const MrzFind& f) {
    return icao::byCode(settleStateCode(f.reading.line1, 2, f.cells1).substr(2, 3)) != nullptr;
}

// A repair can make nearly any one check hold, and junk passes a check one time in ten: checks
// that held unrepaired count, and so does how well the glyphs match (0.1 of it is worth a check).
// A known issuer is worth half a check.
double weight(const MrzReading& r) {
    return r.checksPassed - r.repairs + 10 * r.confidence + (knownIssuer(r) ? 0.5 : 0);
}
bool better(const MrzReading& a, const MrzReading& b) { return weight(a) > weight(b); }

bool certain(const MrzReading& r) { return r.checksPassed == 5 && r.repairs == 0 && r.confidence >= 0.8; }

// Per cell, the scores of the look (the cell as cut, or shifted a little) that matches some glyph
// best. One look's scores whole, not each class's best over the looks, which would raise the
// runners-up too and blur which glyph it is. `ink`, when given, gets each cell's darkest ink as
// cut; `looks`, each cell's look whose scores these are. `heights`, when given, gets the line's
// measured glyph height; where its `whole` is given, the line is read as the page's end cut it
// (see cellFeatures), and not at all where it did not.
std::optional<std::vector<ClassScores>> classifyLine(Pix* image, const LineBox& line, const GlyphModel& model, int set,
                                                     int from, Glare glare, std::vector<float>* ink = nullptr,
                                                     std::vector<Feature>* looks = nullptr,
                                                     GlyphHeights* heights = nullptr) {
    std::optional<std::vector<ClassScores>> out;
    constexpr std::pair<double, double> kLooks[] = {{0, 0}, {-0.15, 0}, {0.15, 0}, {0, -0.1}, {0, 0.1}};
    for (auto [dx, dy] : kLooks) {
        GlyphHeights look;
        look.whole = heights ? heights->whole : 0;
        auto cells = cellFeatures(image, line, dx, dy, from, glare, dx == 0 && dy == 0 ? ink : nullptr, &look);
        if (!cells) return out;
        if (!out) {
            if (look.whole > 0 && look.rowsSeen.empty()) return std::nullopt;
            out.emplace(cells->size(), ClassScores{});
            if (looks) looks->assign(cells->size(), Feature{});
            if (heights) heights->measured = look.measured;
        }
        for (std::size_t i = 0; i < cells->size(); ++i) {
            auto scores = look.rowsSeen.empty() ? model.classify((*cells)[i], set)
                                                : model.classifyTop((*cells)[i], look.rowsSeen[i], set);
            auto& best = (*out)[i];
            if ((dx == 0 && dy == 0) || std::ranges::max(scores) > std::ranges::max(best)) {
                best = scores;
                if (looks) (*looks)[i] = (*cells)[i];
            }
        }
    }
    return out;
}

// The data page around a proven MRZ: as wide as the zone, and above it about 0.75 of its
// width (ICAO 9303 TD3: 125 x 88 mm, the zone some 114 mm long). Leaves out the table the
// passport lies on, and the facing page.
LineBox dataPage(Pix* page, const LineBox& l1, const LineBox& l2) {
    int left = std::min(l1.x, l2.x), right = std::max(l1.x + l1.w, l2.x + l2.w);
    int width = right - left, bottom = l2.y + l2.h;
    int x0 = std::max(0, left - width / 20), x1 = std::min(static_cast<int>(pixGetWidth(page)), right + width / 20);
    int y0 = std::max(0, l1.y - width * 4 / 5), y1 = std::min(static_cast<int>(pixGetHeight(page)), bottom + l2.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Right of the photo, above the zone. The photo takes the left quarter to third of a TD3 page;
// a cut at the third took the first letters off values printed close beside it.
LineBox printedFields(Pix* page, const LineBox& l1, const LineBox& l2) {
    auto whole = dataPage(page, l1, l2);
    int cut = whole.w * 22 / 100;
    return {whole.x + cut, whole.y, whole.w - cut, std::max(0, std::min(l1.y, l2.y) - whole.y)};
}

// How many of `lines` hold a year (19xx, 20xx).
std::size_t datedLines(const std::vector<PageLine>& lines) {
    static const std::regex kYear("(^|[^0-9])(19|20)[0-9]{2}([^0-9]|$)");
    return static_cast<std::size_t>(
        std::ranges::count_if(lines, [](const PageLine& l) { return std::regex_search(l.text, kYear); }));
}

}  // namespace

std::size_t wholeDates(const std::vector<PageLine>& lines) {
    static const std::string kMonth = "(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)";
    static const std::regex kDate(
        "(^|[^0-9])[0-3]?[0-9]("
        "[./-] ?[01]?[0-9] ?[./-] ?(19|20)[0-9]{2}"  // 28.11.2024
        "|( [01]?[0-9] ?/ ?" +
        kMonth + " ?" +                                              // 28 11 /NOV 2024
        "| ?([A-Z]{3,4} ?/ ?)?" + kMonth + "( ?/ ?[A-Z]{3,4})? ?" +  // 13 LIP/JUL 2016, 22 FEB/FEB 78
        ")(19|20)?[0-9]{2}"
        ")(?=[^0-9]|$)");
    std::size_t n = 0;
    for (const auto& l : lines)
        n += static_cast<std::size_t>(
            std::distance(std::sregex_iterator(l.text.begin(), l.text.end(), kDate), std::sregex_iterator()));
    return n;
}

namespace {

// What an English date prints: digits, the "/" of a bilingual one, the letters of the months.
constexpr const char* kDateGlyphs = "0123456789 /ABCDEFGJLMNOPRSTUVY";

// Every page of 120 grainy photos whose dates only the smoothed page gave was this grainy or more.
constexpr float kGrainy = 1.0f;

// Codes the holder's nationality may be besides what its cells read: the issuer's (most passports
// are their own state's citizens') and those of the nationality words printed on the page.
std::vector<std::string> nationalityWitnesses(const std::string& line1, const std::vector<PageWord>& words) {
    auto padded = [](std::string_view code) {
        std::string out(code);
        out.resize(3, '<');
        return out;
    };
    std::vector<std::string> out;
    if (const auto* issuer = icao::byCode(line1.substr(2, 3))) out.push_back(padded(issuer->code));
    for (const auto& w : words)
        if (const auto* country = icao::byNationality(w.text)) out.push_back(padded(country->code));
    return out;
}

// Whether the zone's cells leave a name letter or the number in doubt, which the printed page's
// words may settle: only then do they need Tesseract's runners-up for each of their letters.
bool wordsMaySettle(const MrzFind& zone) {
    const auto line1 = settleStateCode(zone.reading.line1, 2, zone.cells1);
    if (settleNames(line1, zone.cells1, {}).find(kUnsure, 5) != std::string::npos) return true;
    return zone.reading.checksPassed == 5 &&
           settleDocumentNumber(zone.reading.line2, line1.substr(2, 3), zone.cells2, {}).find(kUnsure) < 9;
}

// Whether the first cell of `line1` matches a P worse than that of `than`.
bool looksLessLikeP(const std::vector<ClassScores>& line1, const std::vector<ClassScores>& than) {
    const int p = classIndex('P');
    return line1.front()[p] < than.front()[p];
}

// `line` stretched over the columns of both lines.
LineBox alignedSpan(const LineBox& line, const LineBox& other) {
    int x0 = std::min(line.x, other.x), x1 = std::max(line.x + line.w, other.x + other.w);
    return {x0, line.y, x1 - x0, line.h};
}

// Reads the pair `l1`, `l2` of `image` with the model's prototype set `set` into `found`, where
// better than what it holds. `moved` gets the best reading with line 2's grid moved that proves
// all five check digits unrepaired, where it is better than what it holds.
void readPair(Pix* image, const LineBox& l1, const LineBox& l2, const GlyphModel& model, int set, Glare glare,
              std::optional<MrzFind>& found, std::optional<MrzFind>& moved) {
    std::vector<float> ink1;
    int from1 = 0;
    auto top = classifyLine(image, l1, model, set, 0, glare, &ink1);
    auto bottom = top ? classifyLine(image, l2, model, set, 0, glare) : std::nullopt;
    if (!top || !bottom) return;
    auto reading = repairTd3(*top, *bottom);
    // Line 2 holds but no issuer ICAO knows: the grid of line 1 may have begun a glyph or
    // two late (a faint "P<") or up to four early (marks or specks before it). Those
    // readings compete too.
    if (reading.checksPassed >= 4 && !knownIssuer(reading))
        for (int from : {-1, -2, 1, 2, 3, 4}) {
            std::vector<float> shiftedInk;
            auto shifted = classifyLine(image, l1, model, set, from, glare, &shiftedInk);
            if (!shifted) continue;
            auto other = repairTd3(*shifted, *bottom);
            // The document code is always read as P, whatever its cell holds: a grid
            // that moves the P out of the first cell only makes up an issuer.
            if (looksLessLikeP(*shifted, *top)) continue;
            if (better(other, reading)) {
                reading = std::move(other);
                top = std::move(shifted);
                ink1 = std::move(shiftedInk);
                from1 = from;
            }
        }
    auto keep = [&](std::optional<MrzFind>& into, MrzReading r, std::vector<ClassScores> cells2, int from2) {
        into = MrzFind{.reading = std::move(r), .line1 = l1, .line2 = l2, .cells1 = *top,
                       .cells2 = std::move(cells2), .ink1 = ink1,
                       .cutFrom = std::shared_ptr<Pix>(pixClone(image), PixDeleter{}), .cutLine1 = l1,
                       .cutLine2 = l2, .set = set, .from1 = from1, .from2 = from2};
    };
    // Line 2's grid too may have begun a glyph or two off, after specks before the line or
    // past its faint first glyphs, or up to six late, past first glyphs that ran into the table
    // or a shadow at the page's edge. Moved so, junk can pass five checks with one repair:
    // only an unrepaired proof counts.
    if (!trusted(reading))
        for (int from : {-1, -2, 1, 2, -3, -4, -5, -6}) {
            auto shifted = classifyLine(image, l2, model, set, from, glare);
            if (!shifted) continue;
            auto other = repairTd3(*top, *shifted);
            if (other.checksPassed == 5 && other.repairs == 0 && (!moved || better(other, moved->reading)))
                keep(moved, std::move(other), std::move(*shifted), from);
        }
    if (!found || better(reading, found->reading)) keep(found, std::move(reading), std::move(*bottom), 0);
}

// The best reading of up to `maxPairs` stacked line pairs of `image`, whose rowInk is `rows`;
// `moved` as for readPair.
std::optional<MrzFind> readPairs(Pix* image, Pix* rows, const GlyphModel& model, int maxPairs, Glare glare,
                                 std::optional<MrzFind>& moved) {
    auto lines = findMrzCandidates(rows);
    std::optional<MrzFind> found;
    auto isCertain = [&] { return found && certain(found->reading); };
    int tried = 0;
    for (auto [i, j] : mrzPairs(lines)) {
        if (++tried > maxPairs) break;
        // Both lines of a zone hold 44 glyphs from the same left edge: where one came out shorter
        // (faint fillers at its end, a gap), it may span the other's width too.
        const int apart = std::max(lines[i].w, lines[j].w) / 30;
        const std::pair aligned{alignedSpan(lines[i], lines[j]), alignedSpan(lines[j], lines[i])};
        std::vector<std::pair<LineBox, LineBox>> spans = {{lines[i], lines[j]}};
        const bool oneLength = std::abs(lines[i].w - lines[j].w) <= apart;
        if (!oneLength) spans.push_back(aligned);
        // The photo set only where the sharp one leaves the zone uncertain: it reads most pages
        // for certain, and reading them twice would only take time.
        for (int set = 0; set < model.sets() && !isCertain(); ++set)
            for (const auto& [l1, l2] : spans) readPair(image, l1, l2, model, set, glare, found, moved);
        // Lines of one length that begin apart: one lost its first glyphs (a faint "P<N" on a
        // keystoned photo) and gained specks at its end. From the same left edge only where no
        // trusted zone of an issuer ICAO knows was read: the wider span may take in specks before
        // a whole line, which moves its glyphs a cell on and makes up an issuer.
        if (oneLength && std::abs(lines[i].x - lines[j].x) > apart &&
            !(found && trusted(found->reading) && knownIssuerOnceSettled(*found)))
            for (int set = 0; set < model.sets() && !isCertain(); ++set)
                readPair(image, aligned.first, aligned.second, model, set, glare, found, moved);
        if (isCertain()) break;
    }
    return found;
}

// A photo that cut the zone's line 2 off at the page's end, its glyphs' feet lost or run into the
// table beyond: too little of the line is left to find it as one. Below each of the two lowest
// long lines of `image` (whose rowInk is `rows`), where line 2 would stand (1.7 to 2.1 glyph
// heights on), the glyphs' tops read alone; only a zone whose five check digits hold unrepaired
// counts.
std::optional<MrzFind> readCutPairs(Pix* image, Pix* rows, const GlyphModel& model) {
    auto lines = findMrzCandidates(rows);
    std::erase_if(lines, [&](const LineBox& l) { return l.w < pixGetWidth(image) / 2; });
    if (lines.size() > 2) lines.erase(lines.begin(), lines.end() - 2);
    std::optional<MrzFind> found;
    for (const auto& l1 : lines)
        for (int set = 0; set < model.sets(); ++set) {
            std::vector<float> ink1;
            GlyphHeights whole;
            auto top = classifyLine(image, l1, model, set, 0, Glare::No, &ink1, nullptr, &whole);
            if (!top) continue;
            for (double apart : {1.7, 1.9, 2.1}) {
                const LineBox l2{l1.x, l1.y + static_cast<int>(apart * l1.h), l1.w, l1.h};
                GlyphHeights cut;
                cut.whole = whole.measured;
                auto bottom = classifyLine(image, l2, model, set, 0, Glare::No, nullptr, nullptr, &cut);
                if (!bottom) continue;
                auto reading = repairTd3(*top, *bottom);
                if (reading.checksPassed < 5 || reading.repairs > 0 || !trusted(reading) ||
                    (found && !better(reading, found->reading)))
                    continue;
                found = MrzFind{.reading = std::move(reading),
                                .line1 = l1,
                                .line2 = l2,
                                .cells1 = *top,
                                .cells2 = std::move(*bottom),
                                .ink1 = ink1,
                                .cutFrom = std::shared_ptr<Pix>(pixClone(image), PixDeleter{}),
                                .cutLine1 = l1,
                                .cutLine2 = l2,
                                .set = set,
                                .line2Whole = whole.measured};
            }
        }
    return found;
}

// A line's cells (line 1 or 2) as the model's prototype sets other than the one that read the
// zone score them.
std::vector<std::vector<ClassScores>> lineByOtherSets(const MrzFind& zone, int line, const GlyphModel& model) {
    std::vector<std::vector<ClassScores>> out;
    for (int set = 0; set < model.sets() && zone.cutFrom; ++set) {
        if (set == zone.set) continue;
        GlyphHeights cut;
        cut.whole = line == 1 ? 0 : zone.line2Whole;
        if (auto cells = classifyLine(zone.cutFrom.get(), line == 1 ? zone.cutLine1 : zone.cutLine2, model, set,
                                      line == 1 ? zone.from1 : zone.from2, zone.underGlare ? Glare::Likely : Glare::No,
                                      nullptr, nullptr, &cut))
            out.push_back(std::move(*cells));
    }
    return out;
}

// The zone of a photo that cut its line 2 off at the page's end: line 1 and the tops of line 2's
// glyphs (see readCutPairs).
std::optional<MrzFind> findCutMrz(Pix* page, const GlyphModel& model, Pix* usualInk) {
    PixPtr rows = rowInk(page, Ink::Usual, usualInk);
    if (!rows) return std::nullopt;
    auto found = readCutPairs(page, rows.get(), model);
    // Turned or keystoned: from a band cut square to line 1 and on past it.
    for (auto& band : bandsBelowLongRows(page, rows.get(), 1.9)) {
        if (found && certain(found->reading)) break;
        PixPtr bandRows = rowInk(band.gray.get(), Ink::Usual);
        auto inBand = bandRows ? readCutPairs(band.gray.get(), bandRows.get(), model) : std::nullopt;
        if (!inBand || inBand->cutLine1.y <= 0 || (found && !better(inBand->reading, found->reading))) continue;
        inBand->line1 = band.line1;
        inBand->line2 = band.line2;
        inBand->slant = band.slant;
        found = std::move(inBand);
    }
    return found;
}

}  // namespace

std::optional<MrzFind> findMrz(Pix* page, const GlyphModel& model, Ink ink, Glare glare, Pix* usualInk) {
    PixPtr rows = rowInk(page, ink, ink == Ink::Usual ? usualInk : nullptr);
    if (!rows) return std::nullopt;
    std::optional<MrzFind> moved;
    auto found = readPairs(page, rows.get(), model, 8, glare, moved);
    if (found && certain(found->reading)) return found;
    // Still turned, keystoned or small: read the zone again from each band cut square to its rows.
    for (auto& band : rectifiedBands(page, rows.get(), 4)) {
        PixPtr bandRows = rowInk(band.gray.get(), ink);
        std::optional<MrzFind> movedInBand;
        auto inBand =
            bandRows ? readPairs(band.gray.get(), bandRows.get(), model, 2, glare, movedInBand) : std::nullopt;
        for (auto* read : {&inBand, &movedInBand}) {
            if (!*read) continue;
            // A line at the band's edge lost its glyphs' tops there: the band was cut for another pair.
            if ((*read)->cutLine1.y <= 0) {
                read->reset();
                continue;
            }
            (*read)->line1 = band.line1;
            (*read)->line2 = band.line2;
            (*read)->slant = band.slant;
        }
        if (movedInBand && (!moved || better(movedInBand->reading, moved->reading))) moved = std::move(movedInBand);
        if (inBand && (!found || better(inBand->reading, found->reading))) {
            found = std::move(inBand);
            if (certain(found->reading)) break;
        }
    }
    // Line 2 read with its grid moved only where no reading as found could be trusted.
    if (moved && (!found || !trusted(found->reading))) return moved;
    return found;
}

TurnedMrz findMrzInAnyTurn(const LoadedImage& image, const GlyphModel& model) {
    // EXIF can contradict the pixels, and photos come in any turn: the check digits decide.
    std::vector<PixPtr> turns;
    turns.push_back(clonePix(image.gray.get()));
    if (image.grayAsStored) turns.push_back(clonePix(image.grayAsStored.get()));
    turns.emplace_back(pixRotate90(image.gray.get(), 1));
    turns.emplace_back(pixRotate180(nullptr, image.gray.get()));
    turns.emplace_back(pixRotate90(image.gray.get(), -1));

    TurnedMrz out;
    out.pages.resize(turns.size());
    std::vector<PixPtr> inks(turns.size());  // each page's usual ink, where preparing it made that
    for (std::size_t k = 0; k < turns.size(); ++k) {
        if (!turns[k]) continue;
        out.pages[k] = preparePage(turns[k].get(), SkewOf::AllInk, &inks[k]);
        if (!out.pages[k]) continue;
        auto found = findMrz(out.pages[k].get(), model, Ink::Usual, Glare::No, inks[k].get());
        if (found && (!out.best || better(found->reading, out.best->reading))) {
            out.best = found;
            out.best->orientation = static_cast<int>(k);
        }
        // Five checks hold in this turn: the zone stands upright in no other.
        if (out.best &&
            (certain(out.best->reading) || (trusted(out.best->reading) && out.best->reading.checksPassed == 5)))
            break;
    }
    // A page prepared another way, read beside the turns; a zone found on it as a last resort must
    // also name an issuer ICAO knows, its glyphs being the least sure.
    auto readAnotherPage = [&](PixPtr page, PixPtr ink, bool lastResort) {
        auto found = findMrz(page.get(), model, Ink::Usual, Glare::No, ink.get());
        if (found && (!lastResort || knownIssuerOnceSettled(*found)) &&
            (!out.best || better(found->reading, out.best->reading))) {
            out.best = found;
            out.best->orientation = static_cast<int>(out.pages.size());
        }
        out.pages.push_back(std::move(page));
        inks.push_back(std::move(ink));
    };
    // Nothing certain: the edges of a page photographed at an angle may have set its skew. Once
    // more, turned back by its glyphs' lean alone, in the turn that read best or else as shown.
    if (!out.best || !certain(out.best->reading)) {
        const std::size_t k = out.best && trusted(out.best->reading) ? out.best->orientation : 0;
        PixPtr ink;
        auto page = turns[k] ? preparePage(turns[k].get(), SkewOf::Glyphs, &ink) : nullptr;
        // Where both leans agree, the page is the one searched already.
        l_int32 same = 0;
        if (page && out.pages[k]) pixEqual(page.get(), out.pages[k].get(), &same);
        if (page && !same) readAnotherPage(std::move(page), std::move(ink), false);
    }
    // Still no zone to trust: each page once more, read another way. A zone found only so must
    // also name an issuer ICAO knows, its glyphs being the least sure.
    auto lastResort = [&](Ink ink, Glare glare) {
        for (std::size_t k = 0; k < out.pages.size() && !(out.best && trusted(out.best->reading)); ++k) {
            if (!out.pages[k]) continue;
            auto found = findMrz(out.pages[k].get(), model, ink, glare, inks[k].get());
            if (found && knownIssuerOnceSettled(*found) && (!out.best || better(found->reading, out.best->reading))) {
                out.best = found;
                out.best->orientation = static_cast<int>(k);
                out.best->underGlare = glare == Glare::Likely;
            }
        }
    };
    // Print too pale and blurred for the usual threshold, which breaks thin strokes into crumbs
    // that make no line: fainter ink.
    lastResort(Ink::Faint, Glare::No);
    // Glare over part of the zone, which breaks its glyphs into pieces that the grid counted as
    // glyphs: those left out, and the names under the glare not vouched for.
    lastResort(Ink::Usual, Glare::Likely);
    // Sensor noise so strong that it breaks every glyph into specks no threshold joins: the image
    // as shown, smoothed 3x3.
    if (!(out.best && trusted(out.best->reading)) && turns[0])
        if (PixPtr smoothed(pixBlockconv(turns[0].get(), 1, 1)); smoothed) {
            PixPtr ink;
            if (auto page = preparePage(smoothed.get(), SkewOf::AllInk, &ink))
                readAnotherPage(std::move(page), std::move(ink), true);
        }
    // Line 2 cut off at the page's end.
    for (std::size_t k = 0; k < out.pages.size() && !(out.best && trusted(out.best->reading)); ++k) {
        if (!out.pages[k]) continue;
        auto found = findCutMrz(out.pages[k].get(), model, inks[k].get());
        if (found && knownIssuerOnceSettled(*found)) {
            out.best = found;
            out.best->orientation = static_cast<int>(k);
        }
    }
    return out;
}

namespace {

float median(std::vector<float> values) {
    std::ranges::nth_element(values, values.begin() + static_cast<long>(values.size() / 2));
    return values[values.size() / 2];
}

// A zone slanting this much or more is read around upright: 0.5° moves the ends of its lines
// a third of a glyph apart.
constexpr double kSlanted = 0.009;

// `box`, around a row of slope `slant` through its middle, on a page `w` x `h` turned by `angle`
// (radians, clockwise, as pixRotate turns it about its centre): the row's own box there.
LineBox turnedRow(const LineBox& box, double slant, double angle, int w, int h) {
    const double ox = w / 2.0, oy = h / 2.0, c = std::cos(angle), s = std::sin(angle);
    const double dx = box.x + box.w / 2.0 - ox, dy = box.y + box.h / 2.0 - oy;
    const double x = ox + dx * c - dy * s, y = oy + dx * s + dy * c;
    const double length = box.w * std::hypot(1.0, slant), height = std::max(1.0, box.h - std::fabs(slant) * box.w);
    return {static_cast<int>(std::lround(x - length / 2)), static_cast<int>(std::lround(y - height / 2)),
            static_cast<int>(std::lround(length)), static_cast<int>(std::lround(height))};
}

struct UprightPage {
    PixPtr page;
    LineBox line1, line2;
};

// `page` turned by the slant of `zone` read on it, and the zone's lines there; nothing where the
// zone stands level. Where the page's own skew was not found (noisy paper) but a band read the
// zone, boxes around its slanted lines would cut off the printed fields beside its low end, and
// take the lines beside its high end for the zone's.
std::optional<UprightPage> uprightPage(Pix* page, const MrzFind& zone) {
    if (std::fabs(zone.slant) < kSlanted) return std::nullopt;
    const double angle = -std::atan(zone.slant);
    UprightPage out{PixPtr(pixRotate(page, static_cast<float>(angle), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0)),
                    {}, {}};
    if (!out.page) return std::nullopt;
    const int w = static_cast<int>(pixGetWidth(page)), h = static_cast<int>(pixGetHeight(page));
    out.line1 = turnedRow(zone.line1, zone.slant, angle, w, h);
    out.line2 = turnedRow(zone.line2, zone.slant, angle, w, h);
    // The boxes the turned page's own rows give, as tall as their tallest glyphs (a row's height
    // is its typical glyph's, less where fillers are many).
    if (PixPtr rows = rowInk(out.page.get(), Ink::Usual))
        for (const auto& c : findMrzCandidates(rows.get()))
            for (LineBox* line : {&out.line1, &out.line2})
                if (std::abs((c.y + c.h / 2) - (line->y + line->h / 2)) < line->h / 2 + 2 &&
                    std::abs((c.x + c.w / 2) - (line->x + line->w / 2)) < line->w / 10)
                    *line = c;
    return out;
}

}  // namespace

std::string paleLettersInDoubt(std::string line1, const std::vector<float>& ink) {
    if (line1.size() != ink.size()) return line1;
    // Glare leaves the glyphs under it pale and broken: an E that lost its foot reads as F, and
    // line 1 has no check digit to tell. Up to the names' last letter: pale fillers after it
    // change no name.
    const float usual = median(ink);
    const auto end = line1.find_last_not_of(std::string("<") + kUnsure);
    if (end == std::string::npos) return line1;
    for (std::size_t i = 5; i <= end; ++i)
        if (ink[i] < 0.85f * usual) line1[i] = kUnsure;
    return line1;
}

std::string namesOfAPoorLineInDoubt(std::string line1, const std::vector<ClassScores>& cells1,
                                    const std::vector<ClassScores>& cells2) {
    // On 600 pages, scans and photos, the two lines matched within 0.04 of each other; a line 1
    // whose glyphs' tops the edge of a rectified band had cut off fell 0.2 behind.
    constexpr float kFarWorse = 0.1f;
    if (cells1.empty() || cells2.empty() || typicalMatch(cells2) - typicalMatch(cells1) <= kFarWorse) return line1;
    for (std::size_t i = 5; i < line1.size(); ++i)
        if (line1[i] != '<') line1[i] = kUnsure;
    return line1;
}

bool trusted(const MrzReading& r) {
    // Two repairs can conspire to pass a check with a wrong glyph: allow one.
    return r.confidence >= 0.75 && ((r.checksPassed == 5 && r.repairs <= 1) || (r.checksPassed == 4 && r.repairs == 0));
}

std::vector<std::string> readPassportPage(const LoadedImage& image, const GlyphModel& model, const GlyphPairs& pairs) {
    auto [pages, best] = findMrzInAnyTurn(image, model);
    bool haveMrz = best && trusted(best->reading);
    Pix* page = haveMrz ? pages[best->orientation].get() : pages[0].get();
    if (!page) throw std::runtime_error("cannot prepare the image");
    LineBox zone1 = haveMrz ? best->line1 : LineBox{}, zone2 = haveMrz ? best->line2 : LineBox{};
    // The printed fields read as level as the zone.
    auto upright = haveMrz ? uprightPage(page, *best) : std::nullopt;
    if (upright) {
        page = upright->page.get();
        zone1 = upright->line1;
        zone2 = upright->line2;
    }

    std::vector<std::string> lines;
    std::vector<PageWord> words;  // every printed word read, each a witness for the zone's doubts
    // Ours are the zone's lines; Tesseract's own reading of a zone is junk that would stand in
    // front of them, or, with no zone of ours, give names that nothing proved.
    auto printedOnly = [](std::vector<PageLine> read) {
        std::erase_if(read, [](const PageLine& l) { return l.text.find("<<") != std::string::npos; });
        return read;
    };
    // The zone proves every field a profile needs: of the printed page only place of birth and
    // date of issue are left, printed in Latin letters beside the photo.
    const bool proven = haveMrz && best->reading.checksPassed == 5;
    const Rivals rivals = haveMrz && wordsMaySettle(*best) ? Rivals::Kept : Rivals::Dropped;
    PageTextReader reader(proven ? "eng" : kAllScripts, rivals);
    auto read = [&](const LineBox& region, const std::vector<LineBox>& skip) {
        auto found = printedOnly(reader.read(page, region, skip));
        std::vector<std::string> extra;
        // A reading not taken (only beside a zone) still witnesses the zone's doubted letters, and
        // its dates are second readings of the page's, which the parser holds against the zone.
        auto keepAside = [&](std::vector<PageLine> other) {
            for (auto& l : other) {
                words.insert(words.end(), l.words.begin(), l.words.end());
                auto same = [&](const std::string& text) { return text == l.text; };
                if (datedLines({l}) && std::ranges::none_of(found, same, &PageLine::text) &&
                    std::ranges::none_of(extra, same))
                    extra.push_back(std::move(l.text));
            }
        };
        // A data page prints three dates. Fewer read whole: the layout analysis may have lost
        // lines, or cut them where the other way of reading does not. Not the whole photo of a
        // page with no zone: three scripts read its speckle and the table as one block of text
        // for up to 15 s, and of 1,404 evaluation pages it gave two fields.
        if (haveMrz && wholeDates(found) < 3) {
            auto block = printedOnly(reader.read(page, region, skip, Layout::OneBlock));
            if (std::pair(wholeDates(block), datedLines(block)) > std::pair(wholeDates(found), datedLines(found)))
                std::swap(found, block);
            keepAside(std::move(block));
        }
        // Still short of dates on a proven page with grainy paper: binarising breaks thin strokes
        // into specks there, and a 3x3 mean at the page's width smooths the grain away. Read in
        // addition only: on clean photos it loses as many dates as it finds, and on small scans
        // scaled up it doubles the time for none.
        if (proven && wholeDates(found) < 3 && paperGrain(page) >= kGrainy)
            if (PixPtr smoothed(pixBlockconv(page, 1, 1)); smoothed)
                keepAside(printedOnly(reader.read(smoothed.get(), region, skip)));
        // Still short: on a noisy photo the layout analysis may have found no line at all, or
        // cut the ones it found from their dates. Each line its ink shows, read alone.
        if (proven && wholeDates(found) < 3) {
            std::vector<PageLine> each, asDates;
            for (const auto& line : printedLines(page, region, zone1.h)) {
                auto read = reader.readLine(page, line);
                // A line that gives no whole date but some digit may be a date too small and
                // blurred to read among every glyph ("$4 uA 2004"): read again among those a date
                // prints, it may give one ("24 498 /APR 2018" for 24 4月 /APR 2018). Its words spell
                // nothing else. Labels and names, with no digit, are not read again.
                const bool digit = std::ranges::any_of(read.text, [](char c) { return c >= '0' && c <= '9'; });
                if (digit && wholeDates({read}) == 0) {
                    auto date = reader.readLine(page, line, kDateGlyphs);
                    date.words.clear();
                    asDates.push_back(std::move(date));
                }
                if (!read.text.empty()) each.push_back(std::move(read));
            }
            keepAside(printedOnly(std::move(each)));
            keepAside(std::move(asDates));
        }
        for (auto& l : found) {
            lines.push_back(markUnsureGlyphs(l));
            words.insert(words.end(), l.words.begin(), l.words.end());
        }
        lines.insert(lines.end(), extra.begin(), extra.end());
    };
    if (proven) {
        read(printedFields(page, zone1, zone2), {zone1, zone2});
    } else if (haveMrz) {
        read(dataPage(page, zone1, zone2), {zone1, zone2});
    } else {
        read({}, {});
    }
    if (haveMrz) {
        const auto otherSets = lineByOtherSets(*best, 1, model);
        auto line1 = settleStateCode(best->reading.line1, 2, best->cells1, {}, otherSets);
        // The cells as cut, for the pair discriminants: cut again only once a doubt comes to them.
        std::optional<std::vector<Feature>> looks1;
        const PairLean leans = [&](std::size_t i, char a, char b) -> std::optional<float> {
            if (!looks1) {
                looks1.emplace();
                if (best->cutFrom)
                    classifyLine(best->cutFrom.get(), best->cutLine1, model, best->set, best->from1,
                                 best->underGlare ? Glare::Likely : Glare::No, nullptr, &*looks1);
            }
            return i < looks1->size() ? pairs.lean((*looks1)[i], a, b) : std::nullopt;
        };
        auto names = settleNames(line1, best->cells1, words, {}, otherSets, leans);
        // Names the printed page left in doubt: Tesseract's reading of the zone line is a second opinion.
        if (names.find(kUnsure, 5) != std::string::npos && best->cutFrom) {
            // The reader's models serve where they are the zone line's own.
            auto zone = proven && rivals == Rivals::Kept ? reader.readZoneLine(best->cutFrom.get(), best->cutLine1)
                                                         : readZoneLine(best->cutFrom.get(), best->cutLine1);
            names = settleNames(line1, best->cells1, words, {zone}, otherSets, leans);
        }
        line1 = best->underGlare ? paleLettersInDoubt(names, best->ink1) : names;
        line1 = namesOfAPoorLineInDoubt(line1, best->cells1, best->cells2);
        const auto witnesses = nationalityWitnesses(line1, words);
        const auto otherSets2 = lineByOtherSets(*best, 2, model);
        auto line2 = settleStateCode(best->reading.line2, 10, best->cells2, witnesses, otherSets2);
        if (best->reading.checksPassed == 5)
            line2 = settleDocumentNumber(line2, line1.substr(2, 3), best->cells2, words);
        if (best->line2Whole > 0) line2 = cutLine2InDoubt(line2, otherSets2, witnesses);
        if (best->reading.checksPassed == 5)
            if (const auto* country = icao::byCode(line2.substr(10, 3)))
                lines.insert(lines.begin(), "NATIONALITY " + std::string(country->nationality));
        lines.push_back(line1);
        lines.push_back(line2);
    }
    return lines;
}

}  // namespace pelmora::ocr
