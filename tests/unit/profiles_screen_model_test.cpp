/*
 * Drives the model behind the profiles screen, each test on a StateScope of its own that starts
 * with one active profile, seed-1. Changes go in through the model or straight through the scope's
 * providers, and the tests then ask for `rows()` again, since the list they hold is a copy. The
 * scope is declared before the model built on it and so outlives it.
 */
#include <gtest/gtest.h>

#include "features/profiles/profiles_screen_model.h"

using namespace pelmora;

TEST(ProfilesScreenModel, RowsMarkActiveAndFollowTapsAndDeletes) {
    StateScope scope;
    ProfilesScreenModel model(scope);
    auto rows = model.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "KT5092714 \u2022 MARIVEN KESSLOW");
    EXPECT_EQ(rows[0].subtitle, "MARIVEN KESSLOW \u2022 CHINESE");
    EXPECT_TRUE(rows[0].active);

    PassportProfile other;
    other.passportNo = "E7654321";
    other.firstName = "ANNA";
    other.lastName = "LIND";
    other.nationality = "SWE";
    scope.profilesProvider().add(other);
    // The id is given when the profile is added, so it has to be read back from the end of the
    // list.
    auto id = scope.profilesProvider().get()->back()->id;
    model.tap(id);
    rows = model.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].active);
    EXPECT_TRUE(rows[1].active);

    model.remove(id);  // the active one
    rows = model.rows();
    ASSERT_EQ(rows.size(), 1u);
    // Removing the active profile leaves none active; the mark does not move to the one that
    // remains.
    EXPECT_FALSE(rows[0].active);
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::nullopt);
    model.remove("seed-1");
    EXPECT_TRUE(model.rows().empty());
}

TEST(ProfilesScreenModel, RowsWarnOfPassportsThatExpireWithinSixMonths) {
    StateScope scope;
    // A fixed today makes the limit exact: six months after 2026-12-15 is 2027-06-15. The first
    // passport ends 76 days on (16 + 31 + 28 + 1) and is warned about; the second ends on the
    // limit itself and is not.
    ProfilesScreenModel model(scope, [] { return std::chrono::year_month_day{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)}; });
    PassportProfile soon = seedProfile();
    soon.dateOfExpiry = "2027-03-01";
    scope.profilesProvider().replace(soon);
    PassportProfile later = seedProfile();
    later.dateOfExpiry = "2027-06-15";
    scope.profilesProvider().add(later);
    auto rows = model.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].warning, "Passport expires on 2027-03-01 (in 76 days): Thailand requires six months' validity");
    EXPECT_EQ(rows[1].warning, "");
}

TEST(ProfilesScreenModel, EditorSavesReplaceOrAdd) {
    StateScope scope;
    ProfilesScreenModel model(scope);
    EXPECT_FALSE(model.editorFor("nobody"));
    auto editor = model.editorFor("seed-1");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(ProfileField::passportNo), "KT5092714");

    PassportProfile edited = seedProfile();
    edited.firstName = "MARA";
    // The id is that of a stored profile, so the save replaces it and the count stays 1.
    model.save(edited);
    ASSERT_EQ(scope.profilesProvider().get()->size(), 1u);
    EXPECT_EQ(model.rows()[0].title, "KT5092714 \u2022 MARA KESSLOW");

    PassportProfile fresh = seedProfile();
    // An empty id marks a new profile: the save appends it under an id of its own and leaves the
    // active profile as it was.
    fresh.id = "";
    fresh.passportNo = "E1";
    model.save(fresh);
    auto list = scope.profilesProvider().get();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FALSE(list->back()->id.empty());
    EXPECT_EQ(list->back()->passportNo, "E1");
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::optional<std::string>("seed-1"));
}
