// Which zone glyphs the recogniser vouches for, and how the printed page and the issuer's
// number form settle the others.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mrz_doubt.h"

using namespace pelmora::ocr;

namespace {

// Every cell starts 0.55 clear of any doubt (0.95 against 0.40), so the only close calls in a row
// are the ones its rivals spell out. The gaps used below stay at 0.30 or less, which keeps a rival
// above the background score.
constexpr float kChosen = 0.95f, kOther = 0.40f;

// Cell scores under which `line` is the clear best reading, except that each `{i, c, gap}` of
// `rivals` scores `gap` below the chosen glyph of cell i.
struct Rival {
    // Zero-based cell of the zone line, counted from its first character: in "P<FRA..." cell 2 is
    // the F and the surname starts at cell 5. scores() indexes with it unchecked, so it must lie
    // inside the line.
    int at;
    // A glyph other than the line's own at that cell; the same glyph would overwrite the chosen
    // score instead of standing beside it.
    char glyph;
    // Distance below the chosen glyph's score. A negative gap puts the rival above it: -0.036
    // gives 0.986 against 0.95, which is how a row shows a glyph that is in the line although the
    // cell matches another better.
    float gap;
};

// Builds the recogniser's view of a line without any image. With the rival {2, 'Q', 0.01} on a
// line that has G at cell 2, that cell holds G at 0.95, Q at 0.94 and every other class at 0.40.
std::vector<ClassScores> scores(const std::string& line, const std::vector<Rival>& rivals, float chosen = kChosen) {
    // One cell for each character, so scores and text share their indexes; a row whose line gains
    // or loses a character shifts every rival after it.
    std::vector<ClassScores> cells(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The background goes in before the chosen glyph and the rivals, since a fill done later
        // would wipe them out.
        cells[i].fill(kOther);
        cells[i][classIndex(line[i])] = chosen;
    }
    // Gaps count from `chosen`, not from a fixed score, so a poor line keeps the same leads: a gap
    // of 0.07 gives 0.73 where the chosen glyph has 0.80, and 0.88 where it has 0.95. Several
    // rivals may share a cell; where two name the same glyph there, the later one counts.
    for (const auto& r : rivals) cells[r.at][classIndex(r.glyph)] = chosen - r.gap;
    return cells;
}

// One case for settleStateCode. Rows are aggregates, filled by position or by field name; either
// way the order of the fields matters, so a new field with a default belongs at the end.
struct CodeRow {
    // Also becomes the last part of the test's name, where googletest accepts only letters, digits
    // and underscores and wants each name once in its suite.
    const char* name;
    std::string line;
    std::size_t at;
    std::vector<Rival> rivals;
    // The whole line again, as long as the input, so a row also proves that no cell outside the
    // code was touched. A '?' marks a cell left open.
    std::string expected;
    // Codes found elsewhere on the document, in no order of trust. Several may be given, and one
    // that fits no cell does no harm: "XXA" beside "CHN" still leaves CHN to settle the code.
    std::vector<std::string> witnesses = {};
    std::string otherSet = "";  // the line as another prototype set reads it, where one does
    // Gaps within the other set's reading, measured from that set's own chosen glyphs; ignored
    // where otherSet is empty.
    std::vector<Rival> otherRivals = {};
};

// googletest finds this by argument-dependent lookup and names a failing row by it; without it the
// row would be printed as raw bytes.
void PrintTo(const CodeRow& r, std::ostream* os) { *os << r.name; }

class SettleStateCode : public testing::TestWithParam<CodeRow> {};

// Runs once for each row. A row passes only if the complete line matches, so a code settled
// correctly at the cost of a changed neighbour still fails.
TEST_P(SettleStateCode, KeepsToCodesIcaoKnows) {
    const auto& row = GetParam();
    std::vector<std::vector<ClassScores>> otherSets;
    // An empty string means no second reading at all, so the list stays empty rather than holding
    // a set with no cells, which could not be indexed like the line.
    if (!row.otherSet.empty()) otherSets.push_back(scores(row.otherSet, row.otherRivals));
    // The line goes in twice, as text and as the scores built from it, so the glyph in the text is
    // also the best of its cell unless a rival has a negative gap.
    EXPECT_EQ(settleStateCode(row.line, row.at, scores(row.line, row.rivals), row.witnesses, otherSets), row.expected);
}

// Differs from the line below in cell 2 alone, G against Q, so one rival at that cell is enough to
// turn either into the other.
const std::string kGbr1 = "P<GBRUNITED<KINGDOM<TWENTY<SIX<<JODIE<PIPPA<";
const std::string kQbr1 = "P<QBRUNITED<KINGDOM<TWENTY<SIX<<JODIE<PIPPA<";
// Nationality in cells 10 to 12. This line and the next two differ only in cells 11 and 12 (MM,
// HN, HL), so rivals at those two cells lead from one code to another while the number, dates and
// last digits stay the same.
const std::string kCmm2 = "PN77256782CMM8002077F3210019<<<<<<<<<<<<<<08";
const std::string kChn2 = "PN77256782CHN8002077F3210019<<<<<<<<<<<<<<08";
const std::string kChl2 = "PN77256782CHL8002077F3210019<<<<<<<<<<<<<<08";

// The rows bracket how far behind a runner-up may be. For G behind Q, 0.01 is a doubt and 0.09 is
// none. H and N behind two Ms at 0.07 and 0.08 give CHN even without a witness; with N at 0.15 not
// even a witness brings it, yet another set's clear H and N do, at 0.12 and 0.15. Two known codes
// within reach leave open just the cell they differ in: AUS and AUT give "AU?".
INSTANTIATE_TEST_SUITE_P(Codes, SettleStateCode,
                         testing::Values(CodeRow{"AKnownCodeStands", kGbr1, 2, {{2, 'Q', 0.01f}}, kGbr1},
                                         CodeRow{
                                             "TheOneKnownCodeAmongCloseRunnersUp", kQbr1, 2, {{2, 'G', 0.01f}}, kGbr1},
                                         CodeRow{"ARunnerUpFurtherOffIsNoDoubt", kQbr1, 2, {{2, 'G', 0.09f}}, kQbr1},
                                         CodeRow{"TwoKnownCodesLeaveTheirDifferenceOpen",
                                                 "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 2,
                                                 {{4, 'T', 0.02f}},
                                                 "P<AU?CITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                                         CodeRow{"NoKnownCodeStaysAsRead",
                                                 "P<XQZCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 2,
                                                 {},
                                                 "P<XQZCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                                         CodeRow{"TheNationalityOfLine2",
                                                 "0070070071HQV8212258F1407019<<<<<<<<<<<<<<06",
                                                 10,
                                                 {{11, 'R', 0.02f}},
                                                 "0070070071HRV8212258F1407019<<<<<<<<<<<<<<06"},
                                         CodeRow{"AWitnessTheCellsCanBeReadAsSettlesAnUnknownCode",
                                                 kCmm2,
                                                 10,
                                                 {{11, 'H', 0.07f}, {12, 'N', 0.08f}},
                                                 kChn2,
                                                 {"XXA", "CHN"}},
                                         // Blur makes an H or an N match M clearly better than itself.
                                         CodeRow{"AnMBlurMayHaveMadeOfAnHOrAnNNeedsNoWitness",
                                                 kCmm2,
                                                 10,
                                                 {{11, 'H', 0.07f}, {12, 'N', 0.08f}},
                                                 kChn2},
                                         CodeRow{"AnMClearlyAheadOfAnNStands",
                                                 "0070070071MYS8212258F1407019<<<<<<<<<<<<<<06",
                                                 10,
                                                 {{10, 'N', 0.12f}},
                                                 "0070070071MYS8212258F1407019<<<<<<<<<<<<<<06"},
                                         CodeRow{"AWitnessTheCellsHardlyShowIsNotTaken",
                                                 kCmm2,
                                                 10,
                                                 {{11, 'H', 0.07f}, {12, 'N', 0.15f}},
                                                 kCmm2,
                                                 {"CHN"}},
                                         CodeRow{"AWitnessDoesNotOverruleAKnownCode",
                                                 kChl2,
                                                 10,
                                                 {{12, 'N', 0.08f}},
                                                 kChl2,
                                                 {"CHN"}},
                                         // Another prototype set's clear H and N, where ours are Ms
                                         // not far enough ahead for blur alone to explain.
                                         CodeRow{.name = "AnotherSetsClearHAndNAreDoubtsOfTheMs",
                                                 .line = kCmm2,
                                                 .at = 10,
                                                 .rivals = {{11, 'H', 0.12f}, {12, 'N', 0.15f}},
                                                 .expected = kChn2,
                                                 .otherSet = kChn2},
                                         CodeRow{.name = "AnotherSetsClearAgreementLeavesNoRivalCode",
                                                 .line = "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 .at = 2,
                                                 .rivals = {{4, 'T', 0.02f}},
                                                 .expected = "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 .otherSet = "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                                         CodeRow{.name = "AnotherSetsAgreementNotClearLeavesTheRival",
                                                 .line = "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 .at = 2,
                                                 .rivals = {{4, 'T', 0.02f}},
                                                 .expected = "P<AU?CITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 .otherSet = "P<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<<",
                                                 .otherRivals = {{4, 'T', 0.03f}}},
                                         CodeRow{"TwoReadableWitnessesSettleNothing",
                                                 "0070070071GBQ8212258F1407019<<<<<<<<<<<<<<06",
                                                 10,
                                                 {{12, 'R', 0.07f}, {12, 'D', 0.06f}},
                                                 "0070070071GBQ8212258F1407019<<<<<<<<<<<<<<06",
                                                 {"GBR", "GBD"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's words as Tesseract would give them, having found each of `rivals` plausible at
// every character too.
std::vector<PageWord> read(const std::vector<std::string>& lines, const std::string& rivals) {
    // Page text is cut into words by the same pageWords the settling code is meant to be fed from.
    // The loop below relies on each word having one rivals entry for each character of its text.
    // With `rivals` "O", the word "OE" ends up with nothing added at its O and an O added at its
    // E, as a letter is no rival of itself.
    auto words = pageWords(lines);
    for (auto& w : words)
        for (std::size_t j = 0; j < w.text.size(); ++j)
            for (char r : rivals)
                if (r != w.text[j]) w.rivals[j].push_back(r);
    return words;
}

// Readings of the zone line itself, character for character, with `rivals` plausible everywhere.
std::vector<PageWord> zoneRead(const std::vector<std::string>& lines, const std::string& rivals) {
    // Does not go through pageWords: each line stays one word with its fillers and digits, because
    // a zone reading is compared by where its characters stand.
    std::vector<PageWord> out;
    for (const auto& line : lines) {
        // The rivals start empty and get one entry for each character in the loop, which keeps
        // them as long as the text.
        PageWord w{line, {}};
        for (char c : line) {
            std::string others;
            for (char r : rivals)
                if (r != c) others.push_back(r);
            // Pushed even when empty; skipping it where the character is itself the only rival
            // would shift the entries of all later characters by one.
            w.rivals.push_back(others);
        }
        out.push_back(w);
    }
    return out;
}

// Cell `at` leans to `a` rather than `b` by `lean`.
struct Lean {
    // Zero-based cell of the zone line, as in Rival.
    int at;
    // The two glyphs the discriminant tells apart. Their order only sets the sign of the lean, so
    // one entry serves both ways of asking.
    char a, b;
    // Positive for `a`, negative for `b`. On the scale the discriminants are trained to, a typical
    // cell of either glyph lies near +1 or -1, so 0.9 is a plain case and 0.2 a weak one.
    float lean;
};

// Stands in for trained discriminants with a small table. The entry {13, 'H', 'M', 0.9} answers
// 0.9 when asked for H against M at cell 13, -0.9 for M against H, and nothing for any other cell
// or pair.
PairLean leansOf(const std::vector<Lean>& leans) {
    // No entries means no discriminants were learnt, told by an empty PairLean. That is another
    // case than a table which exists but lacks the pair asked for.
    if (leans.empty()) return {};
    // The table is captured by copy, since the returned function outlives this call and must not
    // depend on the caller's vector.
    return [leans](std::size_t i, char a, char b) -> std::optional<float> {
        // The first entry that fits wins, so a row should give a pair once for each cell. Swapping
        // the glyphs flips the sign, just as GlyphPairs::lean does.
        for (const auto& l : leans)
            if (static_cast<std::size_t>(l.at) == i && l.a == a && l.b == b) return l.lean;
            else if (static_cast<std::size_t>(l.at) == i && l.a == b && l.b == a) return -l.lean;
        // Nothing rather than 0, because 0 would read as a measured tie. The row with only a Z
        // against S entry depends on this when its doubt is between Z and I.
        return std::nullopt;
    };
}

// One case for settleNames, with a field for each kind of witness. `expected` stands after two
// fields with defaults, so rows filled by position must write out rivals and page even when empty;
// rows that name their fields may leave them out.
struct NameRow {
    const char* name;
    std::string line1;
    // Doubts in our own reading. Where no witness is given, the size of the gap and the two
    // letters involved must decide alone whether the cell stands, changes or becomes '?'.
    std::vector<Rival> rivals = {};
    // Printed text as lines, labels and punctuation included. To settle a doubt a word must agree
    // with the name part in its sure letters: "CHRISTOBHE" has a B where the zone's P is certain,
    // so its final E counts for nothing.
    std::vector<std::string> page = {};
    // The whole line, with '?' for each cell left open; every other character must come back as it
    // was or as the witness spells it.
    std::string expected;
    // Glyphs found plausible at every character of both the page words and the zone readings. A
    // witness with the other glyph of the doubt among its rivals is worth nothing there, while a
    // rival outside the doubt, such as Q for a D or O, does not matter.
    std::string pageRivals = "";
    std::vector<std::string> zone = {};
    float chosen = kChosen;  // how well the chosen glyphs match: below 0.84, a poor line
    std::string otherSet = "";  // the line as another prototype set reads it, where one does
    // Gaps in the other set's reading. The row with {5, '2', -0.02} puts a digit at 0.97 above
    // that set's Z at 0.95, to show that only letters are weighed in a name.
    std::vector<Rival> otherRivals = {};
    std::vector<Lean> leans = {};  // the pair discriminants learnt, none where empty
};

void PrintTo(const NameRow& r, std::ostream* os) { *os << r.name; }

class SettleNames : public testing::TestWithParam<NameRow> {};

// Each row feeds all kinds of witness, most of them empty, so a row shows what its one or two
// witnesses do by themselves. The comparison covers the whole line: a doubt settled rightly must
// leave the other cells alone.
TEST_P(SettleNames, VouchesOnlyForWhatNoRunnerUpOrThePageContradicts) {
    const auto& row = GetParam();
    std::vector<std::vector<ClassScores>> otherSets;
    // Built with the default chosen score, so a row with a poor `chosen` lowers the match of our
    // own reading and not that of the other set.
    if (!row.otherSet.empty()) otherSets.push_back(scores(row.otherSet, row.otherRivals));
    // Page words and zone readings are separate arguments because they count differently: on a
    // poor line the printed "JOHN" lets a doubted H stand, while the same letters in a zone
    // reading do not.
    EXPECT_EQ(settleNames(row.line1, scores(row.line1, row.rivals, row.chosen), read(row.page, row.pageRivals),
                          zoneRead(row.zone, row.pageRivals), otherSets, leansOf(row.leans)),
              row.expected);
}

// Surname in cells 5 to 10, fillers at 11 and 12, given name in cells 13 to 22. Its last letter,
// the F at 22, is the usual doubt against E; cell 30 lies in the fillers after the name, where a
// rival is ignored.
const std::string kFra = "P<FRAULYSSE<<CHRISTOPHF<<<<<<<<<<<<<<<<<<<<<";
const std::string kXiaoming = "P<CHNCHEN<<XIAOMING<<<<<<<<<<<<<<<<<<<<<<<<<";
// Its N as close to an M, and an H not far behind: a doubt that blur does not explain.
const std::vector<Rival> kNOrMOrH = {{17, 'M', 0.01f}, {17, 'H', 0.08f}};
// The same as kGbr1 but for an M at cell 6 where that line has an N, so a row can expect kGbr1
// when the M is taken for a blurred N.
const std::string kUmited = "P<GBRUMITED<KINGDOM<TWENTY<SIX<<JODIE<PIPPA<";
// The M in question is cell 5, the first of the surname, and is truly an M: the counterpart to
// kUmited, where it is not.
const std::string kMartin = "P<FRAMARTIN<<PAUL<<<<<<<<<<<<<<<<<<<<<<<<<<<";
// This line and the next differ only at cell 6, H against M; putting N there gives the third of
// the letters that blur confuses.
const std::string kChen = "P<GBRCHEN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<";
const std::string kCmen = "P<GBRCMEN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<";
const std::string kDeLaCruz = "P<CHNDE<LA<CRUZ<<YUKI<<<<<<<<<<<<<<<<<<<<<<<";
// Z at cell 5 and H at cell 13 are the doubted cells. The H has an O and an N around it, so one
// '?' there leaves "JO?N".
const std::string kZhao = "P<USAZHAO<<JOHN<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
// Under the 0.84 that makes a line poor, yet twice the background score, so the chosen glyphs
// still lead their cells.
constexpr float kPoorMatch = 0.8f;

// Rows for one pair of letters form a ladder of gaps. An M ahead of an N by 0.04 becomes N, by
// 0.07 is left open, by 0.12 stands. An F ahead of an E is open at 0.03 and 0.08 and stands at
// 0.14. The reverse cases stand at once: an N 0.02 ahead of an M, or an E 0.02 ahead of an F. On a
// poor line a lead of 0.07 is open and 0.2 stands. For the pair discriminants, leans of 0.5 and
// more settle a doubt, 0.3 and less do not.
INSTANTIATE_TEST_SUITE_P(
    Names, SettleNames,
    testing::Values(NameRow{"ClearGlyphsStand", kFra, {{22, 'E', 0.30f}}, {}, kFra},
                    NameRow{"CloseRunnerUpWithoutThePageIsLeftOpen",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"ThePageChoosesTheRunnerUp",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {"Prénoms / Given names", "CHRISTOPHE,"},
                            "P<FRAULYSSE<<CHRISTOPHE<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"ThePageMayAgreeWithTheChosenGlyph", kFra, {{22, 'E', 0.03f}}, {"CHRISTOPHF"}, kFra},
                    NameRow{"APageWordThatDiffersInASureLetterIsAnotherWord",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {"CHRISTOBHE"},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"APageWordOfTwoLettersSettlesNothing",
                            kDeLaCruz,
                            {{5, 'O', 0.03f}},
                            {"OE LA CRUZ"},
                            "P<CHN?E<LA<CRUZ<<YUKI<<<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"APageLetterNoRunnerUpNamedSettlesNothing",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {"CHRISTOPHA"},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"TwoPageSpellingsLeaveItOpen",
                            kFra,
                            {{22, 'E', 0.03f}, {22, 'P', 0.04f}},
                            {"CHRISTOPHE", "CHRISTOPHP"},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"AnAccentTheZoneDropsStillMatches",
                            "P<LTUBASANAVICIENF<<BIRUTE<<<<<<<<<<<<<<<<<<",
                            {{17, 'E', 0.02f}},
                            {"BASANAVIČIENE"},
                            "P<LTUBASANAVICIENE<<BIRUTE<<<<<<<<<<<<<<<<<<"},
                    NameRow{"ADoubtedFillerIsLeftOpen",
                            kFra,
                            {{11, 'K', 0.01f}},
                            {"ULYSSE", "CHRISTOPHF"},
                            "P<FRAULYSSE?<CHRISTOPHF<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"FillersAfterTheNameAreNoName", kFra, {{30, 'K', 0.01f}}, {}, kFra},
                    // Tesseract misreads a printed D as O as readily as our cells doubt between them.
                    NameRow{"APageLetterThatCouldBeTheOtherGlyphChoosesNothing",
                            kGbr1,
                            {{16, 'O', 0.02f}},
                            {"UNITED-KINGOOM-TWENTY SIX"},
                            "P<GBRUNITED<KING?OM<TWENTY<SIX<<JODIE<PIPPA<",
                            "D"},
                    NameRow{"APageLetterThatCouldBeTheOtherGlyphConfirmsNothing",
                            kGbr1,
                            {{16, 'O', 0.02f}},
                            {"UNITED-KINGDOM-TWENTY SIX"},
                            "P<GBRUNITED<KING?OM<TWENTY<SIX<<JODIE<PIPPA<",
                            "O"},
                    NameRow{"ARivalOutsideTheDoubtDoesNotMatter",
                            kGbr1,
                            {{16, 'O', 0.02f}},
                            {"UNITED-KINGDOM-TWENTY SIX"},
                            kGbr1,
                            "Q"},
                    // Tesseract's reading of the zone line: a filler dropped, others read as C or S.
                    NameRow{"TheZoneLinesOwnReadingChooses",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPHE<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"PCFRAULYSSES<CHRISTOPHECCCC"}},
                    NameRow{"AZoneReadingShiftedFarOffChoosesNothing",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"P<FRAULYSSE<<SSSSSCHRISTOPHE<<<<"}},
                    NameRow{"AZoneReadingThatCouldBeTheOtherGlyphChoosesNothing",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            "F",
                            {"P<FRAULYSSE<<CHRISTOPHE<<<<"}},
                    // The O beside the doubt read as Q, which Tesseract found as plausible as O.
                    NameRow{"AZoneReadingThatCouldBeOurGlyphBesideTheDoubtChooses",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPHE<<<<<<<<<<<<<<<<<<<<<",
                            "O",
                            {"PCFRAULYSSES<CHRISTQPHE<<<<"}},
                    NameRow{"AZoneReadingMisreadBesideTheDoubtChoosesNothing",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"PCFRAULYSSES<CHRISTQPHE<<<<"}},
                    NameRow{"ThePageAndTheZoneReadingDisagreeingLeaveItOpen",
                            kFra,
                            {{22, 'E', 0.03f}},
                            {"CHRISTOPHF"},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"P<FRAULYSSE<<CHRISTOPHE<<<<"}},
                    // Tesseract read an I as IT: the part as a whole is not in its reading, the
                    // doubted N's neighbours and the filler after them are.
                    NameRow{"AZoneReadingThatGainedAGlyphElsewhereInThePartChooses",
                            kXiaoming,
                            kNOrMOrH,
                            {},
                            kXiaoming,
                            "",
                            {"PCCHNCHENC<KITAOMING<4006400000"}},
                    NameRow{"AZoneReadingThatGainedAGlyphBesideTheDoubtChoosesNothing",
                            kXiaoming,
                            kNOrMOrH,
                            {},
                            "P<CHNCHEN<<XIAOMI?G<<<<<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"P<CHNCHEN<<XIAOMITNG<<<<<<<<"}},
                    NameRow{"AZoneReadingThatCouldBeTheOtherGlyphAroundTheDoubtChoosesNothing",
                            kXiaoming,
                            kNOrMOrH,
                            {},
                            "P<CHNCHEN<<XIAOMI?G<<<<<<<<<<<<<<<<<<<<<<<<<",
                            "M",
                            {"PCCHNCHENC<KITAOMING<4006400000"}},
                    // Blur makes an N match M nearly as well as N, or better; never an M match N.
                    NameRow{"AnMJustAheadOfAnNIsABlurredN", kUmited, {{6, 'N', 0.04f}}, {}, kGbr1},
                    NameRow{"AnNJustAheadOfAnMStands", kGbr1, {{6, 'M', 0.02f}}, {}, kGbr1},
                    NameRow{"AnMClearlyAheadOfAnNStands", kMartin, {{5, 'N', 0.12f}}, {}, kMartin},
                    // Blur makes an H or an N match M clearly better than itself, never an M
                    // match them within 0.09 of its own.
                    NameRow{"AnMLessThanABlurAheadOfAnNIsLeftOpen",
                            kMartin,
                            {{5, 'N', 0.07f}},
                            {},
                            "P<FRA?ARTIN<<PAUL<<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"AnMLessThanABlurAheadOfAnHIsLeftOpen",
                            kCmen,
                            {{6, 'H', 0.08f}, {6, 'N', 0.2f}},
                            {},
                            "P<GBRC?EN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"ThePageSpellsTheHThatBlurMadeAnM", kCmen, {{6, 'H', 0.08f}}, {"CHEN"}, kChen},
                    // Fading takes an E's foot, never gives an F one.
                    NameRow{"AnFLessThanAFadingAheadOfAnEIsLeftOpen",
                            kFra,
                            {{22, 'E', 0.08f}},
                            {},
                            "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"ThePageSpellsTheEThatFadingMadeAnF",
                            kFra,
                            {{22, 'E', 0.08f}},
                            {"CHRISTOPHE"},
                            "P<FRAULYSSE<<CHRISTOPHE<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"AnFClearlyAheadOfAnEStands", kFra, {{22, 'E', 0.14f}}, {}, kFra},
                    // Letters confused one way only: blur and fading add no stroke.
                    NameRow{"AnIJustAheadOfAZStands", kDeLaCruz, {{20, 'Z', 0.02f}}, {}, kDeLaCruz},
                    NameRow{"AnHJustAheadOfAnMStands", kChen, {{6, 'M', 0.02f}}, {}, kChen},
                    NameRow{"AnEJustAheadOfAnFStands", kFra, {{10, 'F', 0.02f}}, {}, kFra},
                    NameRow{"ADJustAheadOfABStands", kDeLaCruz, {{5, 'B', 0.02f}}, {}, kDeLaCruz},
                    // A blurred N's diagonal may match an H's bar as well as its own, never clearly better.
                    NameRow{"AnHAheadOfAnNBeyondWhatBlurGivesStands", kChen, {{6, 'N', 0.02f}}, {}, kChen},
                    NameRow{"AnHBarelyAheadOfAnNIsLeftOpen",
                            kChen,
                            {{6, 'N', 0.005f}},
                            {},
                            "P<GBRC?EN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"AZJustAheadOfAnIIsLeftOpen",
                            kDeLaCruz,
                            {{14, 'I', 0.02f}},
                            {},
                            "P<CHNDE<LA<CRU?<<YUKI<<<<<<<<<<<<<<<<<<<<<<<"},
                    NameRow{"AnHNearAnMAndAnNLeavesItOpen",
                            kUmited,
                            {{6, 'N', 0.02f}, {6, 'H', 0.07f}},
                            {},
                            "P<GBRU?ITED<KINGDOM<TWENTY<SIX<<JODIE<PIPPA<"},
                    // A noisy line: its glyphs match their prototypes poorly, and a lead clear
                    // elsewhere is not proof there.
                    NameRow{"OnAPoorLineALetterNotFarAheadIsLeftOpen",
                            kZhao,
                            {{13, 'M', 0.07f}},
                            {},
                            "P<USAZHAO<<JO?N<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {},
                            kPoorMatch},
                    NameRow{"OnAPoorLineThePageSpellingThePartLetsItStand",
                            kZhao,
                            {{13, 'M', 0.07f}},
                            {"JOHN"},
                            kZhao,
                            "",
                            {},
                            kPoorMatch},
                    NameRow{"OnAPoorLineTheZoneReadingIsNoWitness",
                            kZhao,
                            {{13, 'M', 0.07f}},
                            {},
                            "P<USAZHAO<<JO?N<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            "",
                            {"P<USAZHAO<<JOHN<<<<<<<<"},
                            kPoorMatch},
                    NameRow{"OnAPoorLineALetterFarAheadStands", kZhao, {{13, 'M', 0.2f}}, {}, kZhao, "", {}, kPoorMatch},
                    NameRow{.name = "OnAPoorLineALetterThePairsTellClearlyStands",
                            .line1 = kZhao,
                            .rivals = {{13, 'M', 0.07f}},
                            .expected = kZhao,
                            .chosen = kPoorMatch,
                            .leans = {{13, 'H', 'M', 0.9f}, {13, 'H', 'N', 0.5f}}},
                    NameRow{.name = "OnAPoorLineALetterThePairsTellNotClearlyFromAllIsLeftOpen",
                            .line1 = kZhao,
                            .rivals = {{13, 'M', 0.07f}},
                            .expected = "P<USAZHAO<<JO?N<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .chosen = kPoorMatch,
                            .leans = {{13, 'H', 'M', 0.9f}, {13, 'H', 'N', 0.2f}}},
                    // Another prototype set's reading: blur makes an H or an N an M, never the
                    // reverse, so its clear H or N is a witness; so is its clear agreement with
                    // our letter, unless that is an M or an F, which blur and fading make alike.
                    NameRow{.name = "AnotherSetsClearHSettlesTheDoubt",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.08f}},
                            .expected = kChen,
                            .otherSet = kChen},
                    NameRow{.name = "AnotherSetsMSettlesNothing",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.08f}},
                            .expected = "P<GBRC?EN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .otherSet = kCmen},
                    NameRow{.name = "AnotherSetsHNotClearOfTheMSettlesNothing",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.08f}},
                            .expected = "P<GBRC?EN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .otherSet = kChen,
                            .otherRivals = {{6, 'M', 0.03f}}},
                    NameRow{.name = "AnMClearHereThatAnotherSetReadsClearlyAsHIsAnH",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.12f}},
                            .expected = kChen,
                            .otherSet = kChen},
                    NameRow{.name = "AnMFarClearHereIsAnMWhateverAnotherSetReads",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.21f}},
                            .expected = kCmen,
                            .otherSet = kChen},
                    NameRow{.name = "AnotherSetsClearAgreementSettlesTheDoubt",
                            .line1 = kZhao,
                            .rivals = {{5, 'I', 0.03f}},
                            .expected = kZhao,
                            .otherSet = kZhao},
                    // A digit, which no name holds, may match the other set's cell best ("8" for
                    // a blurred D): among letters it still reads ours, clear of the doubt.
                    NameRow{.name = "AnotherSetsAgreementAmongLettersSettlesTheDoubtBehindADigit",
                            .line1 = kZhao,
                            .rivals = {{5, 'I', 0.03f}},
                            .expected = kZhao,
                            .otherSet = kZhao,
                            .otherRivals = {{5, '2', -0.02f}}},
                    NameRow{.name = "AnotherSetsAgreementNotClearOfTheDoubtSettlesNothing",
                            .line1 = kZhao,
                            .rivals = {{5, 'I', 0.03f}},
                            .expected = "P<USA?HAO<<JOHN<<<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .otherSet = kZhao,
                            .otherRivals = {{5, 'I', 0.04f}}},
                    NameRow{.name = "AnotherSetsAgreementOnAnFSettlesNothing",
                            .line1 = kFra,
                            .rivals = {{22, 'E', 0.03f}},
                            .expected = "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            .otherSet = kFra},
                    NameRow{.name = "AnotherSetsClearLetterOtherThanHOrNSettlesNothing",
                            .line1 = kFra,
                            .rivals = {{22, 'E', 0.03f}},
                            .expected = "P<FRAULYSSE<<CHRISTOPH?<<<<<<<<<<<<<<<<<<<<<",
                            .otherSet = "P<FRAULYSSE<<CHRISTOPHE<<<<<<<<<<<<<<<<<<<<<"},
                    // The pair discriminants, where nothing else settles a doubt: a letter they
                    // lean to clearly from each other in doubt. M, N and H are in doubt together.
                    NameRow{.name = "APairsClearLetterSettlesTheDoubt",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.02f}, {6, 'N', 0.03f}},
                            .expected = kChen,
                            .leans = {{6, 'H', 'M', 0.9f}, {6, 'H', 'N', 0.6f}, {6, 'M', 'N', -0.2f}}},
                    NameRow{.name = "APairsLetterNotClearOfOneInDoubtSettlesNothing",
                            .line1 = kCmen,
                            .rivals = {{6, 'H', 0.02f}, {6, 'N', 0.03f}},
                            .expected = "P<GBRC?EN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .leans = {{6, 'H', 'M', 0.9f}, {6, 'H', 'N', 0.3f}, {6, 'M', 'N', -0.2f}}},
                    NameRow{.name = "AnNInDoubtAgainstAnMMayBeAnH",
                            .line1 = "P<GBRCNEN<<FATIMA<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                            .rivals = {{6, 'M', 0.02f}, {6, 'W', 0.08f}},
                            .expected = kChen,
                            .leans = {{6, 'N', 'M', 0.8f}, {6, 'H', 'N', 0.6f}, {6, 'H', 'M', 0.9f}}},
                    NameRow{.name = "APairWithoutADiscriminantSettlesNothing",
                            .line1 = kDeLaCruz,
                            .rivals = {{14, 'I', 0.02f}},
                            .expected = "P<CHNDE<LA<CRU?<<YUKI<<<<<<<<<<<<<<<<<<<<<<<",
                            .leans = {{14, 'Z', 'S', 0.9f}}},
                    NameRow{.name = "AZThePairReadsClearlyStands",
                            .line1 = kDeLaCruz,
                            .rivals = {{14, 'I', 0.02f}},
                            .expected = kDeLaCruz,
                            .leans = {{14, 'Z', 'I', 0.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One case for settleDocumentNumber. Unlike a name, a number has check digits, so another reading
// is a doubt only if the line's check digits hold for it as well.
struct NumberRow {
    const char* name;
    // The number fills cells 0 to 8 and its check digit cell 9; the line must be given whole, as
    // its last digit covers the number too.
    std::string line2;
    std::string issuer;
    std::vector<Rival> rivals;
    // Printed text, which may hold the number cut short. A part helps only if it covers the cells
    // that differ: "0070070" reaches cells 0 and 1, "7007007" starts after them.
    std::vector<std::string> page;
    std::string expected;
    // Glyphs plausible at every character of the page's number. With "O" here a printed
    // "007007007" could as well be "OO7007007", so it proves neither.
    std::string pageRivals = "";
};

void PrintTo(const NumberRow& r, std::ostream* os) { *os << r.name; }

class SettleDocumentNumber : public testing::TestWithParam<NumberRow> {};

TEST_P(SettleDocumentNumber, ChoosesOnlyWhatTheFormOrThePageProves) {
    const auto& row = GetParam();
    // Only the cells' scores, the issuer and the page take part; a number has no zone reading,
    // second prototype set or pair leans to call on.
    EXPECT_EQ(settleDocumentNumber(row.line2, row.issuer, scores(row.line2, row.rivals),
                                   read(row.page, row.pageRivals)),
              row.expected);
}

// O for 0 at weights 7 and 3 (cells 0 and 1) leaves every check digit holding.
const std::string kOo = "OO70070071HRV8212258F1407019<<<<<<<<<<<<<<06";
// An O counts 24 in the check sum and a 0 counts 0. Two Os at weights 7 and 3 add 168 + 72 = 240,
// a multiple of 10, so the check digit stays 1 for both numbers. One O alone would add 168 or 72
// and be caught.
const std::string kZeros = "0070070071HRV8212258F1407019<<<<<<<<<<<<<<06";
// For use with kOo: the zeros score 0.93 and 0.94 against the Os' 0.95, close enough that the
// cells alone cannot decide between the two numbers.
const std::vector<Rival> kZerosClose = {{0, '0', 0.02f}, {1, '0', 0.01f}};
// The same between digits (cells 3 and 4).
const std::string kOoAmongDigits = "007OO70071HRV8212258F1407019<<<<<<<<<<<<<<06";
// The number C766A4A00 sums to 257, hence its check digit 7. An R counts 27 where an A counts 10,
// so R at cell 6 adds 119 and R at cell 4 adds 51. Either alone breaks the digit; together they
// add 170 and it holds again, which makes C766R4R00 the rival number.
const std::string kRepaired = "C766A4A007GBR5111224M3207084<<<<<<<<<<<<<<02";

INSTANTIATE_TEST_SUITE_P(
    Numbers, SettleDocumentNumber,
    testing::Values(
        NumberRow{"NoOtherNumberPassesTheChecks",
                  "L898902C36UTO7408122F1204159ZE184226B<<<<<10",
                  "UTO",
                  {{0, 'I', 0.01f}, {6, 'O', 0.01f}},
                  {},
                  "L898902C36UTO7408122F1204159ZE184226B<<<<<10"},
        NumberRow{"TheIssuersFormChoosesDigits", kOo, "HRV", kZerosClose, {}, kZeros},
        NumberRow{"TheFormOutweighsAPageMisread", kOo, "HRV", kZerosClose, {"No. OO7007007"}, kZeros},
        NumberRow{
            "ThePageChoosesWhereTheFormIsUnknown", kOo, "UTO", kZerosClose, {"PASSPORT NO.", "007007007."}, kZeros},
        // The page's number cut off after its seventh glyph.
        NumberRow{"APagePartOverTheDifferingCellsChooses", kOo, "UTO", kZerosClose, {"No. 0070070"}, kZeros},
        NumberRow{"APagePartOutsideTheDifferingCellsChoosesNothing",
                  kOo,
                  "UTO",
                  kZerosClose,
                  {"7007007", "07007"},
                  "??70070071HRV8212258F1407019<<<<<<<<<<<<<<06"},
        NumberRow{"ThePageMayConfirmTheChosenGlyphs", kOo, "UTO", kZerosClose, {"OO7007007"}, kOo},
        NumberRow{"APageNumberThatCouldBeTheOtherChoosesNothing",
                  kOo,
                  "UTO",
                  kZerosClose,
                  {"007007007"},
                  "??70070071HRV8212258F1407019<<<<<<<<<<<<<<06",
                  "O"},
        NumberRow{"NeitherDecidingLeavesTheCellsOpen",
                  kOo,
                  "UTO",
                  kZerosClose,
                  {},
                  "??70070071HRV8212258F1407019<<<<<<<<<<<<<<06"},
        NumberRow{"ARunnerUpFurtherOffIsNoDoubt", kOo, "UTO", {{0, '0', 0.08f}, {1, '0', 0.07f}}, {}, kOo},
        // No issuer's form puts an O among digits: that number is the one with 0s, and the 0s
        // need only stand out of the cells at all.
        NumberRow{"OsAmongDigitsAreTheZerosThatPassAsWell",
                  kOoAmongDigits,
                  "UTO",
                  {{3, '0', 0.02f}, {4, '0', 0.01f}},
                  {},
                  kZeros},
        NumberRow{"ZerosFurtherBehindOsAmongDigitsAreThemStill",
                  kOoAmongDigits,
                  "UTO",
                  {{3, '0', 0.06f}, {4, '0', 0.07f}},
                  {},
                  kZeros},
        NumberRow{"ZerosFarBehindOsAmongDigitsAreNoDoubt",
                  kOoAmongDigits,
                  "UTO",
                  {{3, '0', 0.12f}, {4, '0', 0.12f}},
                  {},
                  kOoAmongDigits},
        // Each close, but the other number as a whole scores clearly lower.
        NumberRow{"RunnersUpThatTogetherFallBehindAreNoDoubt",
                  kZeros,
                  "UTO",
                  {{0, 'O', 0.04f}, {1, 'O', 0.03f}},
                  {},
                  kZeros},
        // Read as O with a 0 as close, the same cells are in doubt: a 0 for O is half as far behind.
        NumberRow{"AZeroBehindAnOIsHalfAsFarBehind",
                  kOo,
                  "UTO",
                  {{0, '0', 0.04f}, {1, '0', 0.03f}},
                  {},
                  "??70070071HRV8212258F1407019<<<<<<<<<<<<<<06"},
        // Cell 6 was repaired to A below its best R: the number's check digit was spent on it,
        // and taking R back lets cell 4 take its R further behind, which holds as well.
        NumberRow{"ANumberWhoseRepairAnotherUndoesIsInDoubt",
                  kRepaired,
                  "UTO",
                  {{6, 'R', -0.036f}, {4, 'R', 0.053f}},
                  {},
                  "C766?4?007GBR5111224M3207084<<<<<<<<<<<<<<02"},
        NumberRow{"ARepairNoOtherNumberUndoesStands", kRepaired, "UTO", {{6, 'R', -0.036f}}, {}, kRepaired}),
    [](const auto& info) { return std::string(info.param.name); });

// Line 2 read from its glyphs' tops alone.
struct CutRow {
    // Ends the test's name, under the same limits as in the other rows.
    const char* name;
    // Always given here, unlike in the rows above: the other set's reading is what shows which
    // tops are ambiguous.
    std::string otherSet;  // as another prototype set reads the line
    // Codes of three cells, padded with fillers as in the zone, so Germany's one-letter code is
    // "D<<" and "DEU" does not match it.
    std::vector<std::string> witnesses;
    // The line with '?' at each doubted cell. Nothing is replaced by the other set's glyph, since
    // a cut glyph gives no ground to prefer either reading.
    std::string expected;
};

void PrintTo(const CutRow& r, std::ostream* os) { *os << r.name; }

class CutLine2 : public testing::TestWithParam<CutRow> {};

// Its number CFBTJ3NF0 sums to 609 and so agrees with its check digit 9. Cells 1 and 4 are still
// opened when the other set reads them as E and L: a check digit that holds does not clear a cut
// glyph. The nationality is in cells 10 to 12.
const std::string kCutLine2 = "CFBTJ3NF09D<<6706061M3112168<<<<<<<<<<<<<<08";

TEST_P(CutLine2, IsInDoubtWhereItsTopsTellNothing) {
    const auto& row = GetParam();
    // The other set's scores have no rivals, so each of its glyphs is clear by 0.55 and any
    // difference from our line is a firm one. Our own scores are not passed at all.
    EXPECT_EQ(cutLine2InDoubt(kCutLine2, {scores(row.otherSet, {})}, row.witnesses), row.expected);
}

// Each row after the first changes one thing. A different reading opens just the cells that
// differ, 1 and 4, while a nationality that no witness names is opened as a whole, all three
// cells, although both sets read it alike.
INSTANTIATE_TEST_SUITE_P(Glyphs, CutLine2,
                         testing::Values(CutRow{"ReadAlikeAndWitnessedStands", kCutLine2, {"D<<"}, kCutLine2},
                                         // E and F differ only in the foot the cut took.
                                         CutRow{"GlyphsTheOtherSetReadsOtherwiseAreInDoubt",
                                                "CEBTL3NF09D<<6706061M3112168<<<<<<<<<<<<<<08",
                                                {"D<<"},
                                                "C?BT?3NF09D<<6706061M3112168<<<<<<<<<<<<<<08"},
                                         // No check digit covers the nationality.
                                         CutRow{"ANationalityNoWitnessNamesIsInDoubt",
                                                kCutLine2,
                                                {"DEU"},
                                                "CFBTJ3NF09???6706061M3112168<<<<<<<<<<<<<<08"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
