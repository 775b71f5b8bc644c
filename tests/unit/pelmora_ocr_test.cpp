// The built pelmora-ocr on small committed pages, alone and behind PassportOcrService.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "features/profiles/passport_ocr_service.h"
#include "features/profiles/passport_parser.h"
#include "platform/linux/subprocess_runner.h"
#include "support/profile_fields.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;
using pelmora::test::runTask;

namespace {

const std::string kOcr = std::string(PELMORA_BINARY_DIR) + "/pelmora-ocr";

std::string fixture(const std::string& name) {
    return std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/passports/" + name;
}

ProcessResult recognise(const std::string& image) {
    SubprocessRunner runner;
    return runTask(runner.run({kOcr, image}, std::nullopt), std::chrono::seconds(120));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

class PelmoraOcr : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kOcr)) << kOcr << " was not built";
        truth = nlohmann::json::parse(test::readFixture("passports/good-page.json"));
    }
    nlohmann::json truth;
};

}  // namespace

TEST_F(PelmoraOcr, ReadsTheMrzOfAPhotographedPageExactly) {
    struct Row {
        const char* image;
        const char* truth;
    };
    // A mild photo as JPEG and HEIC; a hand-held one at an angle (keystone, turned, a glare
    // spot); one in dim, flat light; a page that does not lie flat, whose lines curve away from
    // any straight grid. The last three are small noisy JPEGs. Then the good page with the fillers
    // at the end of both zone lines printed faint, so that the lines' ink stops short of their end.
    // Last, a page bent so far that its zone lines rise and fall by half a glyph, and one taken at
    // a steep angle, whose glyphs stand closer together at the far end of each line; and a turned
    // photo whose zone lines stand further apart than most; a dark one whose zone lines run into
    // the shadow around the page; and one at an angle whose page edges lean more than its lines.
    // Last, a photo whose nationality reads CHM (N's cell looks more like M), no code at all; and
    // a small page whose given name's N looks as much like M, which Tesseract reads "XITAOMING"
    // (its number's N too, which the sharp prototypes read as N only by a repair that PM772567B,
    // with B for 8, would undo as cheaply: the blurred ones read it unrepaired);
    // a page whose zone begins with a "P<" too faint to count, so that line 1 began two glyphs late;
    // and one with a scratch beside a filler of the optional data, which then looks nearly as much
    // like a K: no check digit tells the two apart, and no field of a profile is read from there;
    // and a keystoned photo for which a band cut square to line 2 and the table below it also
    // held line 1 with its glyphs' tops cut off, which read the given name "CLCNA"; and a blurred
    // photo whose given name's N matches M a little better than N, as blur makes an N do; a noisy
    // photo whose line 1 read a glyph on names another state (PTMACHEN: Macao, a surname HEN); and
    // one whose surname's H matches M clearly better than H, as blur makes an H do too (its
    // number, HOTD7GTS, is no issuer's form: only the blurred prototypes tell its O from 0 and
    // its T from 7 well enough); a noisy photo whose zone can be trusted only with line 2's grid
    // moved a glyph or two; a dim, noisy photo whose glyphs match no sharp prototype well; a
    // noisy photo with specks before line 1, whose grid began four glyphs early (P<KJP<VNM); and
    // a noisy photo whose two H's the sharp prototypes leave in doubt and the blurred ones read
    // clearly (Z?ANG, JO?N), which the printed page does not settle; one so noisy that no
    // zone shows until the photo is smoothed; and a noisy one whose Z and X each prototype set
    // reads alike, the sharp ones with a close runner-up (CRU?, ?IAO); and a noisy one whose
    // number's two 0s read as O (QP2OO2257), which the check digits pass as well; and a noisy one
    // whose issuer and nationality read TMA, their H matching M, which the blurred prototypes
    // read clearly as H; and a noisy one whose line 2 begins with six glyphs that ran into the
    // shadow at the page's edge, past which its grid began; and a noisy one whose given name's H
    // blur has made read N, with H and M close behind (NUR?ALIZA), which only the pair
    // discriminants tell apart; and a noisy one whose line 2 the page's edge cut off, its glyphs'
    // feet run into the dark table, which is read from the glyphs' tops.
    for (const auto& row : {Row{"good-page.jpg", "good-page.json"}, Row{"good-page.heic", "good-page.json"},
                            Row{"photo-at-an-angle.jpg", "photo-at-an-angle.json"},
                            Row{"photo-in-dim-light.jpg", "photo-in-dim-light.json"},
                            Row{"photo-of-a-bent-page.jpg", "photo-of-a-bent-page.json"},
                            Row{"zone-with-faint-fillers.jpg", "good-page.json"},
                            Row{"photo-of-a-deeply-bent-page.jpg", "photo-of-a-deeply-bent-page.json"},
                            Row{"photo-at-a-steep-angle.jpg", "photo-at-a-steep-angle.json"},
                            Row{"photo-with-widely-spaced-zone-lines.jpg", "photo-with-widely-spaced-zone-lines.json"},
                            Row{"photo-with-zone-lines-touching-the-shadow.jpg",
                                "photo-with-zone-lines-touching-the-shadow.json"},
                            Row{"photo-whose-page-edges-lean-more-than-its-lines.jpg",
                                "photo-whose-page-edges-lean-more-than-its-lines.json"},
                            Row{"photo-with-a-misread-nationality-letter.jpg",
                                "photo-with-a-misread-nationality-letter.json"},
                            Row{"photo-of-a-small-page-whose-name-tesseract-misspells.jpg",
                                "photo-of-a-small-page-whose-name-tesseract-misspells.json"},
                            Row{"page-whose-zone-begins-faint.jpg", "page-whose-zone-begins-faint.json"},
                            Row{"zone-with-a-scratch-beside-a-filler.jpg", "zone-with-a-scratch-beside-a-filler.json"},
                            Row{"photo-whose-lower-band-cuts-off-line-1.jpg", "photo-whose-lower-band-cuts-off-line-1.json"},
                            Row{"photo-whose-blurred-n-reads-as-m.jpg", "photo-whose-blurred-n-reads-as-m.json"},
                            Row{"photo-whose-line-1-a-glyph-on-names-another-state.jpg",
                                "photo-whose-line-1-a-glyph-on-names-another-state.json"},
                            Row{"photo-whose-blurred-h-reads-as-m.jpg", "photo-whose-blurred-h-reads-as-m.json"},
                            Row{"photo-whose-line-2-grid-begins-off.jpg", "photo-whose-line-2-grid-begins-off.json"},
                            Row{"dim-noisy-photo-whose-glyphs-only-blurred-prototypes-match.jpg",
                                "dim-noisy-photo-whose-glyphs-only-blurred-prototypes-match.json"},
                            Row{"photo-whose-line-1-begins-four-specks-early.jpg",
                                "photo-whose-line-1-begins-four-specks-early.json"},
                            Row{"noisy-photo-whose-doubted-hs-the-other-prototypes-read-clearly.jpg",
                                "noisy-photo-whose-doubted-hs-the-other-prototypes-read-clearly.json"},
                            Row{"noisy-photo-whose-zone-only-a-smoothed-copy-shows.jpg",
                                "noisy-photo-whose-zone-only-a-smoothed-copy-shows.json"},
                            Row{"noisy-photo-whose-doubted-letters-both-prototype-sets-read-alike.jpg",
                                "noisy-photo-whose-doubted-letters-both-prototype-sets-read-alike.json"},
                            Row{"noisy-photo-whose-number-reads-os-among-digits.jpg",
                                "noisy-photo-whose-number-reads-os-among-digits.json"},
                            Row{"noisy-photo-whose-state-codes-read-tma-for-tha.jpg",
                                "noisy-photo-whose-state-codes-read-tma-for-tha.json"},
                            Row{"noisy-photo-whose-line-2-begins-in-the-shadow-at-the-page-edge.jpg",
                                "noisy-photo-whose-line-2-begins-in-the-shadow-at-the-page-edge.json"},
                            Row{"noisy-photo-whose-h-only-the-pair-discriminants-tell-from-n-and-m.jpg",
                                "noisy-photo-whose-h-only-the-pair-discriminants-tell-from-n-and-m.json"},
                            Row{"noisy-photo-whose-line-2-runs-off-the-page-into-the-table.jpg",
                                "noisy-photo-whose-line-2-runs-off-the-page-into-the-table.json"}}) {
        SCOPED_TRACE(row.image);
        auto want = nlohmann::json::parse(test::readFixture(std::string("passports/") + row.truth));
        auto r = recognise(fixture(row.image));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto got = lines(r.out);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2], want["mrz1"].get<std::string>());
        EXPECT_EQ(got.back(), want["mrz2"].get<std::string>());
    }
}

TEST_F(PelmoraOcr, ServiceReadsTheProfile) {
    setenv("PELMORA_OCR", kOcr.c_str(), 1);
    PassportOcrService service(std::make_shared<SubprocessRunner>());
    auto p = runTask(service.parseImage(fixture("good-page.jpg")), std::chrono::seconds(120));
    unsetenv("PELMORA_OCR");
    EXPECT_EQ(p.lastName, truth["lastName"]);
    EXPECT_EQ(p.firstName, truth["firstName"]);
    EXPECT_EQ(p.passportNo, truth["passportNo"]);
    EXPECT_EQ(p.issuingCountry, truth["issuingCountry"]);
    EXPECT_EQ(p.gender, truth["gender"]);
    EXPECT_EQ(p.dateOfBirth, truth["dateOfBirth"]);
}

namespace {

struct HostileRow {
    const char* name;
    std::string file;  // in the fixtures, or the link to /dev/zero
    int exitCode;
    const char* marker;
    std::string reason;  // what the user reads after "OCR failed: "
};

void PrintTo(const HostileRow& r, std::ostream* os) { *os << r.name; }

const std::string kNotAnImage = "not a JPEG, PNG or HEIC image";
const std::string kDevZeroLink = "dev-zero.jpg";

class HostileFiles : public testing::TestWithParam<HostileRow> {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pelmora-hostile-" + std::to_string(getpid()));
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kOcr)) << kOcr << " was not built";
        std::filesystem::create_directories(dir);
        std::filesystem::create_symlink("/dev/zero", dir / kDevZeroLink);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& file) const {
        return file == kDevZeroLink ? (dir / file).string() : fixture(file);
    }
};

}  // namespace

// Each is refused from its first bytes or its header, before any pixel is decoded: alone, and
// behind the service, which runs the recogniser within its memory and processor limits.
TEST_P(HostileFiles, RefusedWithAClearReason) {
    const auto& row = GetParam();
    auto r = recognise(path(row.file));
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_EQ(r.out, std::string(row.marker) + "\n");
    EXPECT_EQ(r.err, row.reason + "\n");

    setenv("PELMORA_OCR", kOcr.c_str(), 1);
    PassportOcrService service(std::make_shared<SubprocessRunner>());
    try {
        runTask(service.parseImage(path(row.file)), std::chrono::seconds(60));
        ADD_FAILURE() << "no failure";
    } catch (const PassportOcrError& e) {
        EXPECT_EQ(std::string(e.what()), "OCR failed: " + row.reason + "\n");
    }
    unsetenv("PELMORA_OCR");
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    testing::Values(
        HostileRow{"TextNamedJpg", "not-an-image.jpg", 2, "ERR:LOAD", kNotAnImage},
        HostileRow{"Jpeg2000NamedJpg", "jpeg2000-named.jpg", 2, "ERR:LOAD", kNotAnImage},
        HostileRow{"DevZeroNamedJpg", kDevZeroLink, 2, "ERR:LOAD", kNotAnImage},
        HostileRow{"MissingFile", "no-such-file.png", 2, "ERR:LOAD", "file not found"},
        HostileRow{"TruncatedJpeg", "truncated.jpg", 3, "ERR:CG", "cannot decode the image (damaged or incomplete file)"},
        // One colour, so the file is small: 400 Mpx once decoded.
        HostileRow{"HugePng", "huge-20000x20000.png", 2, "ERR:LOAD", "image too large (20000\u00d720000)"},
        HostileRow{"TallPng", "tall-200x40000.png", 2, "ERR:LOAD",
                   "image too elongated for a passport page (200\u00d740000)"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

PassportReading readWithService(const std::string& file) {
    setenv("PELMORA_OCR", kOcr.c_str(), 1);
    PassportOcrService service(std::make_shared<SubprocessRunner>());
    auto reading = runTask(service.readImage(fixture(file)), std::chrono::seconds(120));
    unsetenv("PELMORA_OCR");
    return reading;
}

}  // namespace

TEST_F(PelmoraOcr, EveryFieldOfTheMrzIsProvenOnACommittedPage) {
    for (const char* file : {"good-page.jpg", "good-page.heic"}) {
        SCOPED_TRACE(file);
        auto r = readWithService(file);
        EXPECT_TRUE(r.mrzProven);
        const std::string proven[] = {"passportNo", "lastName",    "firstName",   "issuingCountry",
                                      "gender",     "dateOfBirth", "dateOfExpiry"};
        for (const auto& field : proven) {
            EXPECT_EQ(fieldSourceName(r.sources.at(field)), "mrz") << field;
            EXPECT_EQ(test::profileField(r.profile, field), truth[field].get<std::string>()) << field;
        }
        EXPECT_EQ(fieldSourceName(r.sources.at("nationality")), "mrz");
        EXPECT_EQ(r.profile.nationality, truth["nationalityCode"].get<std::string>());
        // Their labels are too faint to read; the one other date on the page, ten years before the
        // proven expiry to the day, is the date of issue, and the one place between it and the
        // date of birth the place of birth.
        EXPECT_EQ(fieldSourceName(r.sources.at("dateOfIssue")), "printedPage");
        EXPECT_EQ(r.profile.dateOfIssue.value_or(""), truth["dateOfIssue"].get<std::string>());
        EXPECT_EQ(fieldSourceName(r.sources.at("placeOfBirth")), "printedPage");
        EXPECT_EQ(r.profile.placeOfBirth.value_or(""), truth["placeOfBirth"].get<std::string>());
    }
}

// A dark speckled photo, whose printed lines Tesseract's layout analysis took for a picture; a
// small one whose date of issue it read "024 (APR 2 2019", which only reading the fields as one
// block gives whole; a grainy one, whose dates both readings garble until the grain is
// smoothed away; a noisy one in which no way of reading the whole region finds a line, whose
// lines are read one by one; and one whose dates read whole only among the glyphs dates print.
TEST_F(PelmoraOcr, TheDateOfIssueOfAHardPhotoIsRead) {
    for (const std::string name : {"dark-speckled-photo", "photo-whose-date-of-issue-one-layout-garbles",
                                   "grainy-photo-whose-dates-read-only-once-smoothed",
                                   "noisy-photo-whose-printed-lines-the-layout-analysis-finds-none-of",
                                   "noisy-photo-whose-dates-read-only-among-the-glyphs-of-dates",
                                   "turned-noisy-photo-whose-skew-only-its-zone-shows"}) {
        SCOPED_TRACE(name);
        auto want = nlohmann::json::parse(test::readFixture("passports/" + name + ".json"));
        auto r = readWithService(name + ".jpg");
        EXPECT_TRUE(r.mrzProven);
        EXPECT_EQ(fieldSourceName(r.sources.at("dateOfIssue")), "printedPage");
        EXPECT_EQ(r.profile.dateOfIssue.value_or(""), want["dateOfIssue"].get<std::string>());
    }
}

// Line 1 of a keystoned specimen lost its faint first glyphs, and both lines came out as long: the
// zone is read from line 2's left edge. Its doubted name letters may be left open, never misread.
TEST_F(PelmoraOcr, AZoneWhoseLine1BeginsFaintIsReadFromLine2sEdge) {
    const std::string name = "keystoned-specimen-whose-line-1-begins-faint";
    auto want = nlohmann::json::parse(test::readFixture("passports/" + name + ".json"));
    auto r = recognise(fixture(name + ".jpg"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto got = lines(r.out);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back(), want["mrz2"].get<std::string>());
    const auto line1 = got[got.size() - 2], truth1 = want["mrz1"].get<std::string>();
    ASSERT_EQ(line1.size(), truth1.size());
    EXPECT_EQ(line1.substr(0, 5), truth1.substr(0, 5));
    for (std::size_t k = 0; k < line1.size(); ++k)
        EXPECT_TRUE(line1[k] == truth1[k] || line1[k] == '?') << k << ": " << line1;
}

// The same page with its machine-readable zone painted over: nothing may pass as proven, and
// what the printed page gives must be the page's own values, never a guess.
TEST_F(PelmoraOcr, APageWithoutItsMrzProvesNothingAndInventsNothing) {
    auto r = readWithService("no-mrz-page.jpg");
    EXPECT_FALSE(r.mrzProven);
    for (const std::string field : {"passportNo", "lastName", "firstName", "issuingCountry", "gender", "dateOfBirth",
                                    "dateOfExpiry", "nationality"}) {
        const auto onThePage = truth[field == "nationality" ? "nationalityWord" : field].get<std::string>();
        auto source = r.sources.at(field);
        EXPECT_NE(fieldSourceName(source), "mrz") << field;
        EXPECT_EQ(test::profileField(r.profile, field), source == FieldSource::NotFound ? "" : onThePage) << field;
    }
    // The names and the number are only in the zone the page no longer has.
    EXPECT_EQ(fieldSourceName(r.sources.at("lastName")), "notFound");
    EXPECT_EQ(fieldSourceName(r.sources.at("passportNo")), "notFound");
}

// Small pages whose number's glyphs a pale print, or stripes over the zone, turn into others
// (0 into O, 8 into A) while its check digit, with one glyph repaired, still held: each field is
// the page's own or not found. The pale page's number the blurred prototypes read whole; the
// striped page's stays open.
TEST_F(PelmoraOcr, AMisreadNumberThatItsCheckDigitsPassIsNotFoundNotInvented) {
    for (const std::string name : {"pale-small-page", "small-page-with-stripes"}) {
        SCOPED_TRACE(name);
        auto want = nlohmann::json::parse(test::readFixture("passports/" + name + ".json"));
        auto r = readWithService(name + ".jpg");
        for (const std::string field :
             {"passportNo", "lastName", "firstName", "issuingCountry", "gender", "dateOfBirth", "dateOfExpiry"}) {
            const auto got = test::profileField(r.profile, field);
            EXPECT_TRUE(got.empty() || got == want[field].get<std::string>()) << field << ": " << got;
        }
        EXPECT_TRUE(r.profile.nationality.empty() || r.profile.nationality == want["nationalityCode"]);
        if (name == "small-page-with-stripes") EXPECT_EQ(fieldSourceName(r.sources.at("passportNo")), "notFound");
    }
}

// The keystoned photo whose line 1 a band cut off at its glyphs' tops read the given name
// "CLCNA" there, each letter clear of its runner-up: whichever way line 1 is read, its names are
// the page's own or not found, and line 2 proves its fields.
TEST_F(PelmoraOcr, NamesOfAZoneLineCutOffItsGlyphsAreNotInvented) {
    const std::string name = "photo-whose-lower-band-cuts-off-line-1";
    auto want = nlohmann::json::parse(test::readFixture("passports/" + name + ".json"));
    auto r = readWithService(name + ".jpg");
    EXPECT_TRUE(r.mrzProven);
    for (const std::string field : {"lastName", "firstName"}) {
        const auto got = test::profileField(r.profile, field);
        EXPECT_TRUE(got.empty() || got == want[field].get<std::string>()) << field << ": " << got;
    }
    for (const std::string field : {"passportNo", "dateOfBirth", "dateOfExpiry", "gender"})
        EXPECT_EQ(test::profileField(r.profile, field), want[field].get<std::string>()) << field;
}

// A specimen page 300 px wide whose zone only the fainter ink finds, its issuer's N read as M,
// which the cell's close runner-up puts right: the zone proves its fields, and the surname, whose
// letters are in doubt, is the page's own or not found.
TEST_F(PelmoraOcr, AFaintZoneWhoseIssuerARunnerUpPutsRightIsRead) {
    const std::string name = "small-specimen-in-faint-print";
    auto want = nlohmann::json::parse(test::readFixture("passports/" + name + ".json"));
    auto r = readWithService(name + ".jpg");
    EXPECT_TRUE(r.mrzProven);
    for (const std::string field :
         {"passportNo", "firstName", "issuingCountry", "gender", "dateOfBirth", "dateOfExpiry"})
        EXPECT_EQ(test::profileField(r.profile, field), want[field].get<std::string>()) << field;
    const auto surname = test::profileField(r.profile, "lastName");
    EXPECT_TRUE(surname.empty() || surname == want["lastName"].get<std::string>()) << surname;
}

TEST_F(PelmoraOcr, AZoneItCannotProveGivesNoZoneLines) {
    // Dark, noisy and at an angle: whatever "<<" line comes out is the true zone line, never a
    // guess for names or numbers to come from.
    auto want = nlohmann::json::parse(test::readFixture("passports/photo-hard-to-read.json"));
    auto r = recognise(fixture("photo-hard-to-read.jpg"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& l : lines(r.out))
        if (l.find("<<") != std::string::npos)
            EXPECT_TRUE(l == want["mrz1"].get<std::string>() || l == want["mrz2"].get<std::string>()) << l;
}
