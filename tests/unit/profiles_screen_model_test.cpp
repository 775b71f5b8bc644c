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
    auto id = scope.profilesProvider().get()->back()->id;
    model.tap(id);
    rows = model.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].active);
    EXPECT_TRUE(rows[1].active);

    model.remove(id);  // the active one
    rows = model.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].active);
    EXPECT_EQ(scope.activeProfileIdProvider().get(), id);
    model.remove("seed-1");
    EXPECT_TRUE(model.rows().empty());
}
