// Removing a profile deletes its cookie snapshots and saved logins, and nobody else's.
#include <gtest/gtest.h>

#include "features/browser/profile_data_eraser.h"
#include "features/profiles/profile_providers.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;

namespace {

// Fills both stores with entries of seed-1 and with near misses that must survive its removal.
// seed-10 begins with the same characters, "cookies::seed-1" lacks the closing separator, and
// "xcookies::seed-1::a" holds the prefix but not at its start. Of the eight entries, three belong
// to seed-1.
class ProfileDataEraserTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"cookies::seed-1::tdac.immigration.go.th", "cookies::seed-1::tm30.immigration.go.th",
                                "creds::seed-1::tm30.immigration.go.th", "cookies::seed-10::tm30.immigration.go.th",
                                "creds::seed-10::tm30.immigration.go.th", "launcher.default.site",
                                "cookies::seed-1", "xcookies::seed-1::a"})
            kv->entries[key] = "{}";
        secrets->secrets["creds::seed-1::tm30.immigration.go.th"] = "pw-1";
        secrets->secrets["creds::seed-10::tm30.immigration.go.th"] = "pw-10";
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : kv->entries) out.push_back(k);
        return out;
    }
    std::shared_ptr<test::FakeKeyValueStore> kv = std::make_shared<test::FakeKeyValueStore>();
    std::shared_ptr<test::FakeSecretStore> secrets = std::make_shared<test::FakeSecretStore>();
    // Declared after the two stores because members are initialised in declaration order. It
    // shares them with the test, which can therefore inspect what was deleted.
    ProfileDataEraser eraser{kv, secrets};
};

}  // namespace

TEST_F(ProfileDataEraserTest, DeletesOnlyThatProfilesCookiesAndLogins) {
    test::runTask(eraser.erase("seed-1"));
    // Compared as an ordered list, so this relies on the store's entries iterating in key order.
    EXPECT_EQ(keys(), (std::vector<std::string>{"cookies::seed-1", "cookies::seed-10::tm30.immigration.go.th",
                                                "creds::seed-10::tm30.immigration.go.th", "launcher.default.site",
                                                "xcookies::seed-1::a"}));
    EXPECT_EQ(secrets->secrets.size(), 1u);
    EXPECT_EQ(secrets->secrets.count("creds::seed-10::tm30.immigration.go.th"), 1u);
}

TEST_F(ProfileDataEraserTest, WithoutTheKeyringTheLoginEntryStaysAndTheFailureIsReported) {
    secrets->unavailable = true;
    // The failure must reach the caller, yet the cookies are expected to be gone by then.
    EXPECT_THROW(test::runTask(eraser.erase("seed-1")), std::runtime_error);
    EXPECT_EQ(kv->entries.count("cookies::seed-1::tdac.immigration.go.th"), 0u) << "cookies go regardless";
    EXPECT_EQ(kv->entries.count("creds::seed-1::tm30.immigration.go.th"), 1u)
        << "the entry is the only way back to the password still in the keyring";
}

TEST_F(ProfileDataEraserTest, TheControllersRemovalErasesAfterPublishing) {
    StateScope scope;
    auto& profiles = scope.profilesProvider();
    profiles.setDataEraser([this](std::string id) { return eraser.erase(std::move(id)); });
    // Starts at zero, so the later check for 8 also proves that the signal fired.
    std::size_t entriesWhenPublished = 0;
    profiles.changed().connect([&] { entriesWhenPublished = kv->entries.size(); });
    profiles.remove("seed-1");
    EXPECT_TRUE(profiles.get()->empty());
    EXPECT_EQ(entriesWhenPublished, 8u) << "the list is published before the stores are touched";
    // Removal may return before the erasing is done, so the loop is pumped until the three entries
    // are gone, 8 down to 5. The password check that follows needs no wait of its own as long as a
    // login entry is deleted only after its password.
    ASSERT_TRUE(test::pumpUntil([&] { return kv->entries.size() == 5u; }));
    EXPECT_EQ(secrets->secrets.count("creds::seed-1::tm30.immigration.go.th"), 0u);
}
