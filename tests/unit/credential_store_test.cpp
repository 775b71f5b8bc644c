#include <gtest/gtest.h>

#include "features/browser/credential_store.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;

namespace {

const char* kHost = "portal.example.go.th";
const char* kKey = "creds::seed-1::portal.example.go.th";

struct Fixture {
    std::shared_ptr<test::FakeKeyValueStore> kv = std::make_shared<test::FakeKeyValueStore>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>();
    ProfileCredentialStore store{kv, secrets};
};

}  // namespace

TEST(ProfileCredentialStore, SaveKeepsThePasswordOnlyInTheSecretStore) {
    Fixture f;
    test::runTask(f.store.save(kHost, "s3cr\"et\\pw", "seed-1", "mariven@example.com"));
    EXPECT_EQ(f.kv->entries[kKey], R"({"username":"mariven@example.com","host":"portal.example.go.th"})");
    EXPECT_EQ(f.secrets->secrets[kKey], "s3cr\"et\\pw");
    auto back = test::runTask(f.store.read(kHost, "seed-1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->username, "mariven@example.com");
    EXPECT_EQ(back->password, "s3cr\"et\\pw");
    EXPECT_EQ(back->host, kHost);
}

TEST(ProfileCredentialStore, SaveReplacesAnOlderEntryThatHeldThePassword) {
    Fixture f;
    f.kv->entries[kKey] = R"({"username":"old","password":"plain-old","host":"portal.example.go.th"})";
    test::runTask(f.store.save(kHost, "new-pw", "seed-1", "new"));
    EXPECT_EQ(f.kv->entries[kKey].find("plain-old"), std::string::npos);
    EXPECT_EQ(test::runTask(f.store.read(kHost, "seed-1"))->password, "new-pw");
}

TEST(ProfileCredentialStore, WithoutASecretStoreSaveWritesNothingAnywhere) {
    Fixture f;
    f.kv->entries[kKey] = R"({"username":"old","host":"portal.example.go.th"})";
    f.secrets->unavailable = true;
    EXPECT_THROW(test::runTask(f.store.save(kHost, "pw", "seed-1", "new")), SecretStoreUnavailable);
    EXPECT_EQ(f.kv->entries[kKey], R"({"username":"old","host":"portal.example.go.th"})");
    EXPECT_TRUE(f.kv->writeLog.empty());
}

TEST(ProfileCredentialStore, LoginsArePerProfileAndHost) {
    Fixture f;
    test::runTask(f.store.save(kHost, "pw-a", "seed-1", "alice"));
    test::runTask(f.store.save(kHost, "pw-b", "b-profile", "bob"));
    test::runTask(f.store.save("login.example.go.th", "pw-c", "seed-1", "carol"));
    EXPECT_EQ(test::runTask(f.store.read(kHost, "seed-1"))->username, "alice");
    EXPECT_EQ(test::runTask(f.store.read(kHost, "b-profile"))->password, "pw-b");
    EXPECT_EQ(test::runTask(f.store.read("login.example.go.th", "seed-1"))->username, "carol");
    EXPECT_FALSE(test::runTask(f.store.read("other.example", "seed-1")));
}

// A stored entry, the secret store's item, and what `read` gives.
struct ReadRow {
    const char* name;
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
    auto got = test::runTask(f.store.read(kHost, "seed-1"));
    ASSERT_EQ(got.has_value(), row.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->username, row.expected->username);
    EXPECT_EQ(got->password, row.expected->password);
    EXPECT_EQ(got->host, row.expected->host);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CredentialDecoding,
    ::testing::Values(
        ReadRow{"Entry", R"({"username":"u","host":"h"})", "pw", SavedCredential{"u", "pw", "h"}},
        ReadRow{"OlderEntryWithPassword", R"({"username":"u","password":"legacy","host":"h"})", std::nullopt,
                SavedCredential{"u", "legacy", "h"}},
        ReadRow{"SecretStoreWinsOverOlderPassword", R"({"username":"u","password":"legacy","host":"h"})", "pw",
                SavedCredential{"u", "pw", "h"}},
        ReadRow{"NumbersTakeTheirWrittenForm", R"({"username":5,"password":true,"host":"h"})", std::nullopt,
                SavedCredential{"5", "true", "h"}},
        ReadRow{"NoPasswordAnywhere", R"({"username":"u","host":"h"})", std::nullopt, std::nullopt},
        ReadRow{"EmptyUsername", R"({"username":"","host":"h"})", "pw", std::nullopt},
        ReadRow{"NullUsername", R"({"username":null,"host":"h"})", "pw", std::nullopt},
        ReadRow{"MissingHost", R"({"username":"u"})", "pw", std::nullopt},
        ReadRow{"NoEntry", std::nullopt, "pw", std::nullopt},
        ReadRow{"EmptyEntry", "", "pw", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileCredentialStore, UnusableEntriesFailWithoutQuotingThem) {
    for (const char* entry : {R"({"username":"u","password":"hunter2-legacy)", R"(["u","hunter2-legacy"])", "42"}) {
        Fixture f;
        f.kv->entries[kKey] = entry;
        try {
            (void)test::runTask(f.store.read(kHost, "seed-1"));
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
    EXPECT_THROW(test::runTask(f.store.read(kHost, "seed-1")), SecretStoreUnavailable);
}

TEST(SavedCredential, ToJsonHoldsUsernameAndHostInOrder) {
    SavedCredential c{"user@example.com", "pw", "h.example"};
    EXPECT_EQ(c.toJson().dump(), R"({"username":"user@example.com","host":"h.example"})");
}
