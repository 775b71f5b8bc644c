/*
 * Tests the in-memory profile store and the state built on it. The repository hands out lists as
 * snapshots of shared records, and a change puts a new record in the store instead of altering one
 * already handed out. The controller passes changes on to the repository, then publishes a new
 * list and signals it. StateScope ties these to the active profile id, which has to follow
 * removals.
 */
#include <gtest/gtest.h>

#include <regex>

#include "features/profiles/profile_providers.h"
#include "features/profiles/profile_repository.h"

using namespace pelmora;

namespace {

// The fixed 4 is the version digit and [89ab] the variant digit of a random UUID. The anchors and
// lower-case classes also rule out extra text and capitals.
const std::regex kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// Reads a new snapshot, so it sees changes made just before the call. An unknown id gives an empty
// list, the same as a record without phones.
std::vector<std::string> phonesOf(const ProfileRepository& r, const std::string& id) {
    // Kept in a variable so that the list outlives the loop; looping over a dereferenced temporary
    // could leave the loop reading a list already destroyed.
    auto list = r.list();
    for (auto& p : *list)
        if (p->id == id) return p->phones();
    return {};
}

}  // namespace

TEST(ProfileRepository, StartsWithTheSeedProfile) {
    InMemoryProfileRepository repo;
    auto list = repo.list();
    ASSERT_EQ(list->size(), 1u);
    const auto& p = *list->front();
    EXPECT_EQ(p.id, "seed-1");
    EXPECT_EQ(p.passportNo, "KT5092714");
    EXPECT_EQ(p.issuingCountry, "CHN");
    EXPECT_EQ(p.nationality, "CHINESE");
    EXPECT_EQ(p.gender, "Female");
    EXPECT_EQ(p.dateOfBirth, "1968-03-22");
    EXPECT_EQ(p.placeOfBirth, "ORVALE");
    EXPECT_EQ(p.dateOfIssue, "2025-04-08");
    EXPECT_EQ(p.dateOfExpiry, "2035-04-07");
    EXPECT_TRUE(p.phones().empty());
    EXPECT_EQ(p.displayName(), "KT5092714 \u2022 MARIVEN KESSLOW");
}

TEST(ProfileRepository, AddGivesFreshUuidAndKeepsTheRecordsExpiry) {
    InMemoryProfileRepository repo;
    PassportProfile in;
    in.id = "";
    in.passportNo = "E1234567";
    in.dateOfExpiry = "2040-01-01";
    auto a = repo.add(in);
    // The same input again: the id comes from add(), not from the record, so the two must differ.
    auto b = repo.add(in);
    EXPECT_TRUE(std::regex_match(a->id, kUuidV4)) << a->id;
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(a->dateOfExpiry, "2040-01-01");
    InMemoryProfileRepository other;
    in.dateOfExpiry.clear();
    // A second store is used so that this record does not count in the first, which must hold
    // three: the seed, a and b, in that order.
    EXPECT_EQ(other.add(in)->dateOfExpiry, "2035-04-07") << "a record without an expiry gets the default";
    auto list = repo.list();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->back()->id, b->id);
}

TEST(ProfileRepository, SnapshotsAreIndependentOfLaterChanges) {
    InMemoryProfileRepository repo;
    auto before = repo.list();
    repo.add(PassportProfile{});
    repo.addPhoneNumber("seed-1", "+66 1");
    repo.remove("seed-1");
    EXPECT_EQ(before->size(), 1u);
    EXPECT_TRUE(before->front()->phones().empty());
    // Both temporary lists live until the end of the statement, so unequal addresses prove two
    // separate lists and not one address used again.
    EXPECT_NE(repo.list().get(), repo.list().get());
}

// Ids are compared with regard to case, so "SEED-1" matches nothing, and removing an unknown id is
// quietly ignored.
TEST(ProfileRepository, DeleteRemovesOnlyMatchingIds) {
    InMemoryProfileRepository repo;
    repo.remove("SEED-1");
    EXPECT_EQ(repo.list()->size(), 1u);
    repo.remove("seed-1");
    EXPECT_TRUE(repo.list()->empty());
}

struct PhoneCase {
    const char* name;
    std::vector<std::string> existing;  // the stored list, uncleaned
    // The id is generated by add() while the test runs, so a row can only say whether to use it;
    // false stands for the id "nobody".
    bool knownId;
    std::string number;
    std::vector<std::string> expected;
};

class AddPhoneNumber : public testing::TestWithParam<PhoneCase> {};

TEST_P(AddPhoneNumber, CleansAndAppends) {
    const auto& c = GetParam();
    InMemoryProfileRepository repo;
    PassportProfile p = seedProfile();
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(c.existing);
    auto stored = repo.add(p);
    repo.addPhoneNumber(c.knownId ? stored->id : "nobody", c.number);
    EXPECT_EQ(phonesOf(repo, stored->id), c.expected);
}

// Cleaning happens only when a number is really added. A held number is recognised despite its
// padding, so " 0811111111" stays as stored. With a new number the whole list is rebuilt: the old
// entry is trimmed, the blank one dropped and the new one put last.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddPhoneNumber,
    testing::Values(
        PhoneCase{"blank_number_changes_nothing", {}, true, "   ", {}},
        PhoneCase{"unknown_id_changes_nothing", {}, false, "0812345678", {}},
        PhoneCase{"number_is_trimmed", {}, true, "  0812345678 ", {"0812345678"}},
        PhoneCase{"held_number_keeps_stored_padding", {" 0811111111"}, true, "0811111111", {" 0811111111"}},
        PhoneCase{"new_number_cleans_list", {" 0811111111 ", ""}, true, "0822222222",
                  {"0811111111", "0822222222"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileRepository, AddPhoneNumberRebuildsSeedInPlace) {
    InMemoryProfileRepository repo;
    // A second record makes the position testable: if the seed were removed and added again, it
    // would no longer be at the front.
    repo.add(PassportProfile{});
    repo.addPhoneNumber("seed-1", " +66 81 234 5678 ");
    auto list = repo.list();
    const auto& p = *list->front();
    EXPECT_EQ(p.id, "seed-1");
    EXPECT_EQ(p.phones(), std::vector<std::string>{"+66 81 234 5678"});
    EXPECT_EQ(p.passportNo, "KT5092714");
    EXPECT_EQ(p.placeOfBirth, "ORVALE");
    EXPECT_EQ(list->size(), 2u);
}

TEST(ProfileRepository, AddPhoneNumberKeepsTheRecordsOwnFields) {
    InMemoryProfileRepository repo;
    PassportProfile in = seedProfile();
    in.dateOfExpiry = "2029-11-30";
    in.countryOfResidence = "THA";
    auto stored = repo.add(in);
    repo.addPhoneNumber(stored->id, "0812");
    // The temporary list is gone after this line, but the repository shares ownership of the
    // record, so the reference holds until the store changes.
    const auto& p = *repo.list()->back();
    EXPECT_EQ(p.phones(), std::vector<std::string>{"0812"});
    EXPECT_EQ(p.dateOfExpiry, "2029-11-30");
    EXPECT_EQ(p.countryOfResidence, "THA");
}

TEST(ProfilesController, EveryCallPublishesAFreshSnapshot) {
    StateScope scope;
    auto& ctl = scope.profilesProvider();
    int notified = 0;
    ctl.changed().connect([&] { ++notified; });
    auto first = ctl.get();
    // No record has this id, so nothing changes in the store, yet the controller still publishes a
    // new list and signals once.
    ctl.addPhoneNumber("nobody", "123");
    EXPECT_EQ(notified, 1);
    EXPECT_NE(ctl.get().get(), first.get());
    EXPECT_EQ(ctl.get()->size(), first->size());
    ctl.add(PassportProfile{});
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(ctl.get()->size(), 2u);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::optional<std::string>("seed-1"));
}

TEST(StateScope, ActiveIdIsClearedWhenItsProfileIsRemovedAndKeptWhenAnotherIs) {
    StateScope scope;
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::optional<std::string>("seed-1"));
    scope.profilesProvider().add(PassportProfile{});
    // Copied to a string of its own, because the list is a temporary and the record itself is
    // about to be removed.
    const std::string other = scope.profilesProvider().get()->back()->id;
    scope.profilesProvider().remove(other);
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::optional<std::string>("seed-1"));
    scope.profilesProvider().remove("seed-1");
    EXPECT_TRUE(scope.profilesProvider().get()->empty());
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::nullopt);
}

TEST(StateScope, ActiveIdStartsAbsentWhenStoreIsEmptyAtFirstRead) {
    StateScope scope;
    // Has to come before the first read of the active id, since that read settles the starting
    // value from what the store holds.
    scope.profileRepositoryProvider()->remove("seed-1");
    EXPECT_FALSE(scope.activeProfileIdProvider().get().has_value());
}

TEST(ProfileRepository, ReplacePutsTheEditedRecordInPlace) {
    InMemoryProfileRepository repo;
    auto other = repo.add(PassportProfile{});
    auto before = repo.list();
    PassportProfile edited = seedProfile();
    edited.lastName = "KESSLOW-ORR";
    edited.dateOfExpiry = "2031-09-30";
    edited.dateOfIssue.reset();
    edited.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+66 2", "+66 1"});
    auto stored = repo.replace(edited);
    ASSERT_NE(stored, nullptr);
    auto list = repo.list();
    ASSERT_EQ(list->size(), 2u);
    // Compares pointers: replace() returns the very record the list holds, while the untouched
    // neighbour below stays the same object too.
    EXPECT_EQ(list->front(), stored);
    EXPECT_EQ(stored->id, "seed-1");
    EXPECT_EQ(stored->lastName, "KESSLOW-ORR");
    // The editor's values stand as given: the expiry, an issue date taken away, the phones' order.
    EXPECT_EQ(stored->dateOfExpiry, "2031-09-30");
    EXPECT_FALSE(stored->dateOfIssue.has_value());
    EXPECT_EQ(stored->phones(), (std::vector<std::string>{"+66 2", "+66 1"}));
    EXPECT_EQ(list->back(), other);
    EXPECT_EQ(before->front()->lastName, "KESSLOW");
}

// Replacing never adds: with no exact match for the id, the answer is null and the list stays as
// it was.
TEST(ProfileRepository, ReplaceOfAnUnknownIdChangesNothing) {
    InMemoryProfileRepository repo;
    PassportProfile stranger = seedProfile();
    stranger.id = "SEED-1";
    stranger.lastName = "OTHER";
    EXPECT_EQ(repo.replace(stranger), nullptr);
    auto list = repo.list();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->lastName, "KESSLOW");
}

TEST(ProfilesController, ReplacePublishesTheEditedList) {
    StateScope scope;
    auto& ctl = scope.profilesProvider();
    int notified = 0;
    ctl.changed().connect([&] { ++notified; });
    PassportProfile edited = seedProfile();
    edited.firstName = "MARIVENNE";
    ctl.replace(edited);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(ctl.get()->size(), 1u);
    EXPECT_EQ(ctl.get()->front()->firstName, "MARIVENNE");
    // The edited record keeps its id, so the active profile is still valid after a replace.
    EXPECT_EQ(scope.activeProfileIdProvider().get(), std::optional<std::string>("seed-1"));
}
