/*
 * Builds passport readings by hand and checks what passportReview makes of them: a mark and a text
 * for each field, plus one notice for the whole page. The marks follow the recorded source of each
 * field, while the notice depends on the proven flag and on whether a name was found. No image is
 * read here, so the two can be varied independently.
 */
#include <gtest/gtest.h>

#include "features/profiles/passport_review.h"

using namespace pelmora;
using F = ProfileField;

namespace {

// The count test comes first because operator[] would insert a missing key, and the row with an
// empty map must reach the model still empty. The name is also settled before sources is moved
// from.
PassportReading reading(std::map<std::string, FieldSource> sources, bool mrzProven) {
    PassportReading r;
    r.profile.lastName = sources.count("lastName") && sources["lastName"] != FieldSource::NotFound ? "LIND" : "";
    r.profile.nationality = "SWE";
    r.sources = std::move(sources);
    r.mrzProven = mrzProven;
    return r;
}

}  // namespace

TEST(PassportReview, EachFieldIsMarkedByWhereItCameFrom) {
    auto model = passportReview(reading({{"lastName", FieldSource::Mrz},
                                         {"firstName", FieldSource::PrintedPage},
                                         {"dateOfExpiry", FieldSource::NotFound},
                                         {"nationality", FieldSource::Mrz}},
                                        true));
    EXPECT_EQ(model.mark(F::lastName), FieldMark::Proven);
    EXPECT_EQ(model.mark(F::firstName), FieldMark::CheckIt);
    EXPECT_EQ(model.mark(F::dateOfExpiry), FieldMark::NotFound);
    EXPECT_EQ(model.mark(F::nationality), FieldMark::Proven);
    // This field has no source entry, hence no mark. Its text is still expected to be SWE, which
    // the helper sets only as the nationality.
    EXPECT_EQ(model.mark(F::countryOfResidence), FieldMark::None) << "no passport prints it";
    EXPECT_EQ(model.text(F::lastName), "LIND");
    EXPECT_EQ(model.text(F::countryOfResidence), "SWE");
    EXPECT_TRUE(model.isNew());
    EXPECT_EQ(model.notice(), "");
}

TEST(PassportReview, AsksToCheckEveryFieldOnlyWithoutAProvenMrzAndWithoutAName) {
    struct Row {
        const char* name;
        std::map<std::string, FieldSource> sources;
        bool mrzProven;
        bool notice;
    };
    // Absent name keys count the same as NotFound. One name found, even from the printed page, is
    // enough to silence the notice, and so is a proven MRZ with no name at all.
    const std::vector<Row> rows{
        {"nothing_read", {{"lastName", FieldSource::NotFound}, {"firstName", FieldSource::NotFound}}, false, true},
        {"names_missing_from_the_sources", {}, false, true},
        {"name_from_the_printed_page", {{"lastName", FieldSource::PrintedPage}, {"firstName", FieldSource::NotFound}},
         false, false},
        {"proven_mrz_without_a_name", {{"lastName", FieldSource::NotFound}, {"firstName", FieldSource::NotFound}}, true,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto model = passportReview(reading(row.sources, row.mrzProven));
        EXPECT_EQ(model.notice(), row.notice ? kUnreadMrzNotice : "");
    }
}
