/*
 * Tests ProfileCredentialStore, which splits a login under one key made from profile id and
 * origin: the user name, host and origin go as JSON into the key-value store, the password into
 * the secret store. Tests either go through `save` and `read` or seed the fakes' maps directly to
 * imitate older data. Two older forms matter: entries with the password inside the JSON, and
 * logins keyed by host alone. Reads still accept both, within limits set out in the tables, and a
 * save replaces them.
 */
#include <gtest/gtest.h>

#include "features/browser/credential_store.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;

namespace {

const char* kHost = "portal.example.go.th";
const char* kOrigin = "https://portal.example.go.th";
// Both stores use this same key: "creds", the profile id and the full origin, joined by "::".
const char* kKey = "creds::seed-1::https://portal.example.go.th";
// Where logins were kept when they were keyed by host alone.
const char* kHostKey = "creds::seed-1::portal.example.go.th";

// A plain struct and not a gtest fixture, so a test can make a fresh one wherever it needs it,
// even once per loop round. `store` must stay below the two fakes, because members are initialised
// in declaration order and it is built from them.
struct Fixture {
    std::shared_ptr<test::FakeKeyValueStore> kv = std::make_shared<test::FakeKeyValueStore>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>();
    ProfileCredentialStore store{kv, secrets};
};

}  // namespace

TEST(ProfileCredentialStore, SaveKeepsThePasswordOnlyInTheSecretStore) {
    Fixture f;
    // The password is s3cr"et\pw once the C++ escapes are resolved. Its quote and backslash would
    // need escaping in JSON, so it shows that the secret store gets the raw text.
    test::runTask(f.store.save(kOrigin, "s3cr\"et\\pw", "seed-1", "mariven@example.com"));
    // Comparing the whole string fixes the field order and also proves that no password field is
    // present.
    EXPECT_EQ(f.kv->entries[kKey],
              R"({"username":"mariven@example.com","host":"portal.example.go.th","origin":"https://portal.example.go.th"})");
    EXPECT_EQ(f.secrets->secrets[kKey], "s3cr\"et\\pw");
    auto back = test::runTask(f.store.read(kOrigin, "seed-1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->username, "mariven@example.com");
    EXPECT_EQ(back->password, "s3cr\"et\\pw");
    EXPECT_EQ(back->host, kHost);
    EXPECT_EQ(back->origin, kOrigin);
}

TEST(ProfileCredentialStore, SaveReplacesAnOlderEntryThatHeldThePassword) {
    Fixture f;
    f.kv->entries[kKey] = R"({"username":"old","password":"plain-old","host":"portal.example.go.th"})";
    test::runTask(f.store.save(kOrigin, "new-pw", "seed-1", "new"));
    EXPECT_EQ(f.kv->entries[kKey].find("plain-old"), std::string::npos);
    EXPECT_EQ(test::runTask(f.store.read(kOrigin, "seed-1"))->password, "new-pw");
}

TEST(ProfileCredentialStore, WithoutASecretStoreSaveWritesNothingAnywhere) {
    Fixture f;
    f.kv->entries[kKey] = R"({"username":"old","host":"portal.example.go.th"})";
    f.secrets->unavailable = true;
    EXPECT_THROW(test::runTask(f.store.save(kOrigin, "pw", "seed-1", "new")), SecretStoreUnavailable);
    EXPECT_EQ(f.kv->entries[kKey], R"({"username":"old","host":"portal.example.go.th"})");
    // The unchanged entry alone would not reveal a write that was later undone; the empty log
    // does. The secret therefore has to be stored before the entry is written.
    EXPECT_TRUE(f.kv->writeLog.empty());
}

TEST(ProfileCredentialStore, LoginsArePerProfileAndOrigin) {
    Fixture f;
    test::runTask(f.store.save(kOrigin, "pw-a", "seed-1", "alice"));
    test::runTask(f.store.save(kOrigin, "pw-b", "b-profile", "bob"));
    test::runTask(f.store.save("https://login.example.go.th", "pw-c", "seed-1", "carol"));
    // Same host and profile as alice's login, but another port, so it must get its own key and
    // leave hers as it was.
    test::runTask(f.store.save("https://portal.example.go.th:8443", "pw-d", "seed-1", "dave"));
    EXPECT_EQ(test::runTask(f.store.read(kOrigin, "seed-1"))->username, "alice");
    EXPECT_EQ(test::runTask(f.store.read(kOrigin, "b-profile"))->password, "pw-b");
    EXPECT_EQ(test::runTask(f.store.read("https://login.example.go.th", "seed-1"))->username, "carol");
    EXPECT_EQ(test::runTask(f.store.read("https://portal.example.go.th:8443", "seed-1"))->username, "dave");
    // The https login of this very host is saved, yet the http origin must not receive it.
    EXPECT_FALSE(test::runTask(f.store.read("http://portal.example.go.th", "seed-1")));
    EXPECT_FALSE(test::runTask(f.store.read("https://other.example", "seed-1")));
}

// A login saved by host alone: what each origin of that host reads.
struct HostOnlyRow {
    // Becomes part of the test name through the lambda given at instantiation, so it must be
    // unique among the rows and made of letters and digits.
    const char* name;
    const char* origin;
    bool found;
};

class HostOnlyLogin : public ::testing::TestWithParam<HostOnlyRow> {};

TEST_P(HostOnlyLogin, BelongsToHttpsOnTheDefaultPortOnly) {
    Fixture f;
    f.kv->entries["creds::seed-1::portal.example.go.th"] = R"({"username":"u","host":"portal.example.go.th"})";
    f.secrets->secrets["creds::seed-1::portal.example.go.th"] = "pw";
    auto got = test::runTask(f.store.read(GetParam().origin, "seed-1"));
    ASSERT_EQ(got.has_value(), GetParam().found);
    if (got) {
        EXPECT_EQ(got->password, "pw");
        // The seeded entry has no origin field, so this value is supplied by the read.
        EXPECT_EQ(got->origin, kOrigin);
    }
}

// The "OtherHost" row asks for the parent domain of the saved host, which must not match although
// the saved name ends with it.
INSTANTIATE_TEST_SUITE_P(Rows, HostOnlyLogin,
                         ::testing::Values(HostOnlyRow{"Https", "https://portal.example.go.th", true},
                                           HostOnlyRow{"PlainHttp", "http://portal.example.go.th", false},
                                           HostOnlyRow{"OtherPort", "https://portal.example.go.th:8443", false},
                                           HostOnlyRow{"OtherHost", "https://example.go.th", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCredentialStore, AHostOnlyLoginIsRewrittenUnderItsOriginOnTheNextSave) {
    Fixture f;
    // The old password sits in both places here, in the JSON and as a keyring item, and the save
    // has to clear both.
    f.kv->entries[kHostKey] = R"({"username":"old","password":"plain-old","host":"portal.example.go.th"})";
    f.secrets->secrets[kHostKey] = "old-pw";
    test::runTask(f.store.save(kOrigin, "new-pw", "seed-1", "new"));
    EXPECT_EQ(f.kv->entries[kHostKey], "");
    // Uses `count` because indexing the map would itself create a missing item.
    EXPECT_EQ(f.secrets->secrets.count(kHostKey), 0u);
    EXPECT_EQ(f.secrets->secrets[kKey], "new-pw");
    auto back = test::runTask(f.store.read(kOrigin, "seed-1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->username, "new");
    EXPECT_EQ(back->password, "new-pw");
}

// Where a host-only login's keyring item goes when the login is saved for an origin.
struct HostOnlyItemRow {
    const char* name;
    const char* savedOrigin;
    std::optional<std::string> hostEntry;  // the host-only entry in the key-value store, if any
    bool itemRemoved;
};

class HostOnlyItem : public ::testing::TestWithParam<HostOnlyItemRow> {};

// A host-only login belongs to https on the default port. Saving for port 8443 stores a new item
// under the key ending in ":8443" and must leave the old item, which is still the https login's
// password.
TEST_P(HostOnlyItem, GoesOnlyWhenTheOriginItBelongsToIsSaved) {
    const auto& row = GetParam();
    Fixture f;
    if (row.hostEntry) f.kv->entries[kHostKey] = *row.hostEntry;
    f.secrets->secrets[kHostKey] = "old-pw";
    test::runTask(f.store.save(row.savedOrigin, "new-pw", "seed-1", "new"));
    EXPECT_EQ(f.secrets->secrets.count(kHostKey), row.itemRemoved ? 0u : 1u);
    EXPECT_EQ(f.secrets->secrets[ProfileCredentialStore::keyFor("seed-1", row.savedOrigin)], "new-pw");
}

// In "EntryEmptiedEarlier" the host entry is already blank while its keyring item remains, so the
// removal must not depend on the entry having content.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostOnlyItem,
    ::testing::Values(
        HostOnlyItemRow{"HttpsOnTheDefaultPort", "https://portal.example.go.th",
                        R"({"username":"old","host":"portal.example.go.th"})", true},
        HostOnlyItemRow{"EntryEmptiedEarlier", "https://portal.example.go.th", "", true},
        HostOnlyItemRow{"OtherPortKeepsIt", "https://portal.example.go.th:8443",
                        R"({"username":"old","host":"portal.example.go.th"})", false},
        HostOnlyItemRow{"PlainHttpKeepsIt", "http://portal.example.go.th",
                        R"({"username":"old","host":"portal.example.go.th"})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCredentialStore, AnOldItemThatCannotBeRemovedLeavesTheNewLoginSaved) {
    // With no `co_await` or `co_return` in it, `remove` is an ordinary function that throws at the
    // call, before there is a Task to await.
    struct NoRemoving : test::FakeSecretStore {
        Task<void> remove(std::string) override { throw SecretStoreUnavailable("secret store went away"); }
    };
    // Built by hand because `Fixture` wires its store to a plain FakeSecretStore.
    auto kv = std::make_shared<test::FakeKeyValueStore>();
    auto secrets = std::make_shared<NoRemoving>();
    secrets->secrets[kHostKey] = "old-pw";
    ProfileCredentialStore store(kv, secrets);
    testing::internal::CaptureStderr();
    test::runTask(store.save(kOrigin, "new-pw", "seed-1", "new"));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find(kHostKey), std::string::npos) << logged;
    EXPECT_EQ(test::runTask(store.read(kOrigin, "seed-1"))->password, "new-pw");
}

// A stored entry, the secret store's item, and what `read` gives.
struct ReadRow {
    const char* name;
    // `nullopt` leaves the key out of the store, whereas an empty string stores a blank entry;
    // both rows expect no login.
    std::optional<std::string> entry;
    std::optional<std::string> secret;
    std::optional<SavedCredential> expected;
};

class CredentialDecoding : public ::testing::TestWithParam<ReadRow> {};

TEST_P(CredentialDecoding, ReadsAsTheTableSays) {
    const auto& row = GetParam();
    Fixture f;
    if (row.entry) f.kv->entries[kKey] = *row.entry;
    if (row.secret) f.secrets->secrets[kKey] = *row.secret;
    auto got = test::runTask(f.store.read(kOrigin, "seed-1"));
    // Rows without an expected login end here: the read must return empty and not throw.
    ASSERT_EQ(got.has_value(), row.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->username, row.expected->username);
    EXPECT_EQ(got->password, row.expected->password);
    EXPECT_EQ(got->host, row.expected->host);
    EXPECT_EQ(got->origin, row.expected->origin);
}

// The secret store's password wins, and one inside the entry is the fallback. Numbers and booleans
// turn into text, so 5 becomes "5", but null counts as missing and does not become "null". A login
// lacking a user name, host or password reads as none. The host "h" is returned as stored, though
// the key names another.
INSTANTIATE_TEST_SUITE_P(
    Rows, CredentialDecoding,
    ::testing::Values(
        ReadRow{"Entry", R"({"username":"u","host":"h"})", "pw", SavedCredential{"u", "pw", "h", kOrigin}},
        ReadRow{"OlderEntryWithPassword", R"({"username":"u","password":"legacy","host":"h"})", std::nullopt,
                SavedCredential{"u", "legacy", "h", kOrigin}},
        ReadRow{"SecretStoreWinsOverOlderPassword", R"({"username":"u","password":"legacy","host":"h"})", "pw",
                SavedCredential{"u", "pw", "h", kOrigin}},
        ReadRow{"NumbersTakeTheirWrittenForm", R"({"username":5,"password":true,"host":"h"})", std::nullopt,
                SavedCredential{"5", "true", "h", kOrigin}},
        // The key decides the origin, whatever the entry claims.
        ReadRow{"OriginIsTheKeys", R"({"username":"u","host":"h","origin":"http://h"})", "pw",
                SavedCredential{"u", "pw", "h", kOrigin}},
        ReadRow{"NoPasswordAnywhere", R"({"username":"u","host":"h"})", std::nullopt, std::nullopt},
        ReadRow{"EmptyUsername", R"({"username":"","host":"h"})", "pw", std::nullopt},
        ReadRow{"NullUsername", R"({"username":null,"host":"h"})", "pw", std::nullopt},
        ReadRow{"MissingHost", R"({"username":"u"})", "pw", std::nullopt},
        ReadRow{"NoEntry", std::nullopt, "pw", std::nullopt},
        ReadRow{"EmptyEntry", "", "pw", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCredentialStore, UnusableEntriesFailWithoutQuotingThem) {
    // The first entry breaks off inside a string, so it is not valid JSON; the other two parse but
    // are not objects. All must throw, unlike a blank entry, and the error text must not repeat
    // the password.
    for (const char* entry : {R"({"username":"u","password":"hunter2-legacy)", R"(["u","hunter2-legacy"])", "42"}) {
        Fixture f;
        f.kv->entries[kKey] = entry;
        try {
            (void)test::runTask(f.store.read(kOrigin, "seed-1"));
            // Records a failure for an entry that was accepted, and names it.
            ADD_FAILURE() << "no failure for " << entry;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
        }
    }
}

TEST(ProfileCredentialStore, UnavailableSecretStoreFailsTheRead) {
    Fixture f;
    f.kv->entries[kKey] = R"({"username":"u","host":"h"})";
    f.secrets->unavailable = true;
    // Throwing, and not returning empty, lets the caller tell an unreachable secret store from a
    // login that was never saved.
    EXPECT_THROW(test::runTask(f.store.read(kOrigin, "seed-1")), SecretStoreUnavailable);
}

TEST(SavedCredential, ToJsonHoldsUsernameHostAndOriginInOrder) {
    SavedCredential c{"user@example.com", "pw", "h.example", "https://h.example:8443"};
    // Alphabetical order would put the host first, so this shows that the fields keep the order
    // they were added in. The password "pw" is held by the object but left out of the JSON.
    EXPECT_EQ(c.toJson().dump(), R"({"username":"user@example.com","host":"h.example","origin":"https://h.example:8443"})");
}
