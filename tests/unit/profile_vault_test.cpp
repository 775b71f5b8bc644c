// The encrypted profile vault against a fake secret store: persistence, first start,
// unreadable vaults, no secret store, and nothing of a profile in clear.
#include <gtest/gtest.h>
#include <glib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "features/profiles/profile_providers.h"
#include "features/profiles/vault_profile_repository.h"
#include "support/data_files.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

namespace {

// Has no id, so the repository gives one on adding. The number and surname are unusual enough that
// finding them in a file's bytes would not be chance.
PassportProfile traveller() {
    PassportProfile p;
    p.passportNo = "QX4417203";
    p.issuingCountry = "DEU";
    p.nationality = "GERMAN";
    p.firstName = "ODALIE";
    p.lastName = "VRANKENHOF";
    p.gender = "Female";
    p.dateOfBirth = "1990-02-28";
    p.dateOfExpiry = "2030-06-01";
    p.countryOfResidence = "THA";
    return p;
}

// Calling open() twice in one test stands for closing and restarting the program: the key store
// and the path stay the same, while the repository is built anew from the file.
class ProfileVault : public testing::Test {
protected:
    // A directory of its own for each test, because several tests list all the files in it and
    // would trip over leftovers.
    void SetUp() override {
        dir = test::useFreshDataDir();
        path = dir + "/profiles.vault";
    }
    std::shared_ptr<ProfileRepository> open() { return test::runTask(openProfileVault(keys, path)); }
    std::vector<std::string> passportNumbers(const ProfileRepository& repo) {
        std::vector<std::string> out;
        auto list = repo.list();
        for (const auto& p : *list) out.push_back(p->passportNo);
        return out;
    }

    // Outlives the repositories a test opens, as a keyring outlives the program. Tests also change
    // it directly to act out a missing store, a lost key or a wrong one.
    std::shared_ptr<test::FakeSecretStore> keys = std::make_shared<test::FakeSecretStore>();
    std::string dir, path;
};

}  // namespace

TEST_F(ProfileVault, ProfilesAndTheActiveIdSurviveARestart) {
    std::string id;
    {
        // Lives in an inner block so that the state is gone before the second open(); what the
        // test finds later must have come through the file and the key store.
        StateScope state;
        state.overrideRepository(open());
        EXPECT_FALSE(state.profileRepositoryProvider()->notice());
        state.profilesProvider().add(traveller());
        id = state.profilesProvider().get()->back()->id;
        state.profilesProvider().addPhoneNumber(id, "+66 81 555 0101");
        // A copy taken after the phone was added. replace() puts in the whole record, so a copy
        // from before that would take the phone away again.
        auto edited = *state.profilesProvider().get()->back();
        edited.placeOfBirth = "UTRECHT";
        state.profilesProvider().replace(edited);
        state.activeProfileIdProvider().set(id);
    }
    StateScope state;
    state.overrideRepository(open());
    auto list = state.profilesProvider().get();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->front()->id, "seed-1");
    const auto& back = *list->back();
    EXPECT_EQ(back.id, id);
    EXPECT_EQ(back.lastName, "VRANKENHOF");
    EXPECT_EQ(back.dateOfExpiry, "2030-06-01");
    EXPECT_EQ(back.countryOfResidence, "THA");
    EXPECT_EQ(back.phones(), std::vector<std::string>{"+66 81 555 0101"});
    EXPECT_EQ(back.placeOfBirth, "UTRECHT");
    EXPECT_EQ(state.activeProfileIdProvider().get(), id);
}

TEST_F(ProfileVault, TheSeedComesOnTheVeryFirstStartOnly) {
    auto first = open();
    EXPECT_EQ(passportNumbers(*first), std::vector<std::string>{"KT5092714"});
    first->remove("seed-1");
    // A vault with no profiles is not a first start: the file exists, so the seed stays away.
    EXPECT_TRUE(open()->list()->empty());
    // Also a first start that is closed at once leaves a vault: no seed next time after deleting.
    EXPECT_EQ(test::fileNamesIn(dir), std::vector<std::string>{"profiles.vault"});
}

TEST_F(ProfileVault, NothingOfAProfileIsInClearInAnyFileOrOnStderr) {
    testing::internal::CaptureStderr();
    auto repo = open();
    repo->add(traveller());
    repo->addPhoneNumber(repo->list()->back()->id, "+66 81 555 0101");
    auto again = open();
    // Shows that the profiles really were written and can be read back; otherwise a file that held
    // nothing would pass the search below.
    ASSERT_EQ(again->list()->size(), 2u);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const auto& name : test::fileNamesIn(dir)) {
        const std::string bytes = test::readFile(dir + "/" + name);
        for (const char* secret : {"QX4417203", "VRANKENHOF", "KT5092714", "KESSLOW", "555 0101"}) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in clear in " << name;
            EXPECT_EQ(err.find(secret), std::string::npos) << secret << " on stderr";
        }
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: the owner may read and write,
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct UnreadableRow {
    const char* name;
    std::function<void(const std::string& path, test::FakeSecretStore& keys)> spoil;
};
void PrintTo(const UnreadableRow& r, std::ostream* os) { *os << r.name; }

// ProfileVault is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class UnreadableVault : public ProfileVault, public testing::WithParamInterface<UnreadableRow> {};

TEST_P(UnreadableVault, IsMovedAsideAndTheListStartsEmpty) {
    open()->add(traveller());
    GetParam().spoil(path, *keys);
    // Read after the damage, so the comparison below is with the spoiled bytes: the file has to be
    // set aside exactly as it was found.
    const std::string before = test::readFile(path);

    auto repo = open();
    EXPECT_TRUE(repo->list()->empty());
    ASSERT_TRUE(repo->notice());
    auto names = test::fileNamesIn(dir);
    ASSERT_EQ(names.size(), 2u) << "the vault and the moved-aside file";
    // Relies on fileNamesIn listing "profiles.vault" first and the moved file second.
    const std::string moved = dir + "/" + names[1];
    EXPECT_NE(repo->notice()->find(moved), std::string::npos) << *repo->notice();
    EXPECT_EQ(test::readFile(moved), before) << "moved, not changed";
    // The new vault works and stays empty: the seed does not come back.
    repo->add(traveller());
    EXPECT_EQ(passportNumbers(*open()), std::vector<std::string>{"QX4417203"});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableVault,
    testing::Values(
        UnreadableRow{"FlippedByte",
                      [](const std::string& path, test::FakeSecretStore&) {
                          // Opening for both reading and writing keeps the contents, so one byte
                          // is overwritten at offset 60; a stream opened for output alone would
                          // empty the file.
                          std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
                          f.seekp(60);
                          f.put('\x5a');
                      }},
        UnreadableRow{"Truncated", [](const std::string& path, test::FakeSecretStore&) { truncate(path.c_str(), 20); }},
        UnreadableRow{"NotAVault",
                      [](const std::string& path, test::FakeSecretStore&) { std::ofstream(path) << "[]"; }},
        UnreadableRow{"OtherKey",
                      [](const std::string& path, test::FakeSecretStore& keys) {
                          // A well-formed key that did not encrypt this file, so the fault shows
                          // when the vault is decrypted, not when the key is decoded.
                          keys.secrets[vaultKeyName(path)] = VaultFile::encodeKey(VaultFile::newKey());
                      }},
        UnreadableRow{"KeyNotAKey",
                      [](const std::string& path, test::FakeSecretStore& keys) {
                          // An entry is present but is no key. That counts as unreadable and moves
                          // the vault aside, unlike a missing entry, which leaves the vault in
                          // place.
                          keys.secrets[vaultKeyName(path)] = "not base64!";
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileVault, AMovedAsideVaultIsNeverReplacedByALaterOne) {
    open();  // a vault and its key
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next open() reads it.
    std::ofstream(path) << "first damaged vault";
    open();
    std::ofstream(path) << "second damaged vault";
    open();
    std::string all;
    // Joins the contents of all the files, so the test does not depend on how moved files are
    // named, only on both damaged texts still being there.
    for (const auto& name : test::fileNamesIn(dir)) all += test::readFile(dir + "/" + name) + "|";
    EXPECT_NE(all.find("first damaged vault"), std::string::npos);
    EXPECT_NE(all.find("second damaged vault"), std::string::npos);
}

TEST_F(ProfileVault, WithoutASecretStoreProfilesStayInMemoryAndTheFileIsLeftAlone) {
    open()->add(traveller());
    const std::string before = test::readFile(path);
    // Switched off after a vault was saved, so the file exists but its key cannot be had. Changes
    // then work for this session and do not reach the file.
    keys->unavailable = true;
    auto repo = open();
    EXPECT_EQ(repo->notice(), std::string("Profiles are not saved: no secure store is available"));
    EXPECT_TRUE(repo->list()->empty()) << "the saved profiles cannot be read, and the seed is not new";
    repo->add(traveller());
    EXPECT_EQ(repo->list()->size(), 1u);
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(test::fileNamesIn(dir), std::vector<std::string>{"profiles.vault"});
}

// A missing key is not treated like a wrong one: it may come back once the keyring is unlocked, so
// the vault is neither moved nor overwritten.
TEST_F(ProfileVault, AKeyTheKeyringDoesNotShowLeavesTheVaultAlone) {
    open()->add(traveller());
    const std::string before = test::readFile(path);
    const auto key = keys->secrets;
    keys->secrets.clear();  // as a locked keyring answers
    auto repo = open();
    ASSERT_TRUE(repo->notice());
    EXPECT_NE(repo->notice()->find("not in the keyring"), std::string::npos) << *repo->notice();
    EXPECT_TRUE(repo->list()->empty());
    repo->add(traveller());
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(test::fileNamesIn(dir), std::vector<std::string>{"profiles.vault"});
    EXPECT_TRUE(keys->secrets.empty()) << "no new key replaces the one the keyring may still hold";
    keys->secrets = key;  // unlocked again
    // Just the seed and the first traveller return. The second one, added while the key was
    // missing, was held in memory and is gone.
    EXPECT_EQ(passportNumbers(*open()), (std::vector<std::string>{"KT5092714", "QX4417203"}));
}

// With no vault on disk this counts as a first start, so the seed appears, unlike the case above
// where a saved vault exists. No file is created, since there is no key to encrypt it with.
TEST_F(ProfileVault, WithoutASecretStoreOnAFirstStartTheSeedIsThere) {
    keys->unavailable = true;
    auto repo = open();
    EXPECT_EQ(repo->notice(), std::string(kNoSecureStoreNotice));
    EXPECT_EQ(passportNumbers(*repo), std::vector<std::string>{"KT5092714"});
    EXPECT_TRUE(test::fileNamesIn(dir).empty());
}
