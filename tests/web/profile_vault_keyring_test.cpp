// The profile vault and `pelmora profiles` with the real Secret Service (the test session's
// gnome-keyring): a round trip, a restart in other processes, deletion that cleans the store
// and the keyring, and no profile data in clear.
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <glib.h>

#include <nlohmann/json.hpp>

#include "features/browser/credential_store.h"
#include "features/browser/profile_data_eraser.h"
#include "features/profiles/profile_providers.h"
#include "features/profiles/vault_profile_repository.h"
#include "platform/linux/libsecret_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/data_files.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

namespace {

// Sets no id: the repository's add() returns the stored record, and the tests take the id from
// there or from the list.
PassportProfile traveller(const std::string& passportNo) {
    PassportProfile p;
    p.passportNo = passportNo;
    p.issuingCountry = "NLD";
    p.nationality = "DUTCH";
    p.firstName = "JORIS";
    p.lastName = "TEMMERWALD";
    p.gender = "Male";
    p.dateOfBirth = "1979-12-31";
    p.dateOfExpiry = "2032-03-15";
    return p;
}

// Each call makes a new keyring client and a new repository, so a second call on the same folder
// has to get the key from the keyring and the records from the file, as a restarted program would.
std::shared_ptr<ProfileRepository> openVault(const std::string& dir) {
    auto keys = std::make_shared<LibsecretStore>(LibsecretStore::kVaultKeySchema);
    return test::runTask(openProfileVault(keys, dir + "/profiles.vault"));
}

// What a finished run left behind. A status of -1 means that the program did not start or did not
// exit by itself, for example because a signal ended it.
struct Process {
    int status = -1;
    std::string out, err;
};

// Runs the pelmora program with `args`, `input` on its stdin; the data folder comes from the environment.
Process runPelmora(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), std::string(PELMORA_BINARY_DIR) + "/pelmora");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the process
    // has been started. The null after the last argument marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GError* err = nullptr;
    auto* proc = g_subprocess_newv(argv.data(),
                                   GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                    G_SUBPROCESS_FLAGS_STDERR_PIPE),
                                   &err);
    Process r;
    if (!proc) {
        ADD_FAILURE() << err->message;
        g_error_free(err);
        return r;
    }
    char *out = nullptr, *errText = nullptr;
    // Writes the input, closes stdin, reads both outputs to their end and waits for the process.
    // Reading both together keeps a full pipe from blocking the program, and the exit status below
    // may be asked for only once the process has ended.
    if (!g_subprocess_communicate_utf8(proc, input.c_str(), nullptr, &out, &errText, &err)) {
        ADD_FAILURE() << err->message;
        g_error_free(err);
    }
    // After a failed exchange the pointers can still be null, and a std::string must not be built
    // from null.
    r.out = out ? out : "";
    r.err = errText ? errText : "";
    g_free(out);
    g_free(errText);
    r.status = g_subprocess_get_if_exited(proc) ? g_subprocess_get_exit_status(proc) : -1;
    g_object_unref(proc);
    return r;
}

}  // namespace

TEST(ProfileVaultKeyring, RoundTripWithTheKeyInTheKeyringAndNothingInClear) {
    const std::string dir = test::useFreshDataDir();
    // Both openings of the vault happen under this capture, so whatever either one logs is
    // searched for secrets below.
    testing::internal::CaptureStderr();
    std::string id;
    {
        auto repo = openVault(dir);
        EXPECT_FALSE(repo->notice()) << *repo->notice();
        id = repo->add(traveller("NZ7381920"))->id;
        repo->saveActiveId(id);
    }
    auto again = openVault(dir);  // a fresh client: the key comes from the keyring
    const std::string err = testing::internal::GetCapturedStderr();
    // Two records: the seed profile, which a new vault starts with, and the added traveller behind
    // it.
    ASSERT_EQ(again->list()->size(), 2u);
    EXPECT_EQ(again->list()->back()->id, id);
    EXPECT_EQ(again->list()->back()->lastName, "TEMMERWALD");
    EXPECT_EQ(again->savedActiveId(), id);

    // The keyring entry's name is derived from the path of the vault file, so the same path has to
    // be given here as in openVault().
    auto key = test::runTask(LibsecretStore(LibsecretStore::kVaultKeySchema).read(vaultKeyName(dir + "/profiles.vault")));
    ASSERT_TRUE(key);
    VaultKey decoded{};
    EXPECT_TRUE(VaultFile::decodeKey(*key, decoded));
    EXPECT_FALSE(test::runTask(LibsecretStore().read(vaultKeyName(dir + "/profiles.vault"))))
        << "the key is under its own schema, not among saved logins";
    const std::string files = test::allFilesIn(dir);
    // KESSLOW is from the seed's last name, so both records are looked for. The key is searched
    // for in the very text form that the keyring holds.
    for (const std::string& secret : {std::string("NZ7381920"), std::string("TEMMERWALD"), std::string("KESSLOW"), *key}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << secret << " in clear in the data folder";
        EXPECT_EQ(err.find(secret), std::string::npos) << secret << " on stderr";
    }
}

TEST(ProfileVaultKeyring, RemovingAProfileCleansTheStoreAndTheKeyring) {
    const std::string dir = test::useFreshDataDir();
    auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
    auto keyring = std::make_shared<LibsecretStore>();
    StateScope state;
    // The real vault is put in place before the provider is first asked for, so that the provider
    // works on it.
    state.overrideRepository(openVault(dir));
    auto& profiles = state.profilesProvider();
    auto eraser = std::make_shared<ProfileDataEraser>(kv, keyring);
    // The lambda shares ownership of the eraser, which therefore lives as long as the provider
    // keeps the callback.
    profiles.setDataEraser([eraser](std::string id) { return eraser->erase(std::move(id)); });
    profiles.add(traveller("NZ7381921"));
    profiles.add(traveller("NZ7381922"));
    // Index 0 is the seed profile, so the two travellers are at 1 and 2.
    const std::string gone = profiles.get()->at(1)->id, kept = profiles.get()->at(2)->id;

    ProfileCredentialStore logins(kv, keyring);
    auto store = test::runTask(kv->open());
    // Both profiles get the same host, the same user name and cookies for the same two hosts. Only
    // the id in the keys tells them apart, so a removal that went by host would also hit the kept
    // profile.
    for (const auto& id : {gone, kept}) {
        test::runTask(logins.save("tm30.immigration.go.th", "pw-" + id, id, "joris@example.com"));
        test::runTask(store->setString("cookies::" + id + "::tm30.immigration.go.th", "[]"));
        test::runTask(store->setString("cookies::" + id + "::tdac.immigration.go.th", "[]"));
    }

    test::runTask(profiles.removeWithData(gone));

    EXPECT_TRUE(test::runTask(store->keysWithPrefix("cookies::" + gone + "::")).empty());
    EXPECT_TRUE(test::runTask(store->keysWithPrefix("creds::" + gone + "::")).empty());
    // The login has two halves, a record in the key-value store and the password in the keyring,
    // and both have to go.
    EXPECT_FALSE(test::runTask(LibsecretStore().read("creds::" + gone + "::tm30.immigration.go.th")));
    EXPECT_EQ(test::runTask(store->keysWithPrefix("cookies::" + kept + "::")).size(), 2u);
    EXPECT_EQ(test::runTask(LibsecretStore().read("creds::" + kept + "::tm30.immigration.go.th")), "pw-" + kept);
    ASSERT_EQ(profiles.get()->size(), 2u);
    // Opened anew from disk, so this checks that the removal was written to the file and not only
    // made in the provider's list.
    EXPECT_EQ(openVault(dir)->list()->back()->id, kept);
}

// One test, so that no other `pelmora profiles` of this suite runs at the same time: a second
// one would be handed to the first, which works on its own data folder.
TEST(ProfilesCommandLine, WorksOnTheVaultAcrossProcesses) {
    const std::string dir = test::useFreshDataDir();
    const std::string line = nlohmann::json{{"image", "/scans/a.jpg"}, {"passportNo", "NZ7381923"},
                                            {"firstName", "JORIS"}, {"lastName", "TEMMERWALD"},
                                            {"nationality", "DUTCH"}, {"dateOfBirth", "1979-12-31"},
                                            {"dateOfExpiry", "2032-03-15"}}
                                 .dump();
    // The first line is a valid record, the second has a number where text is needed. The bad line
    // sets the status to 1 and is reported with its line number, while the good one is still added
    // and printed.
    auto added = runPelmora({"profiles", "add", "-"}, line + "\n{\"passportNo\": 7}\n");
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.err, "line 2: field passportNo: profile field passportNo must be text\n");
    // Parsing the whole output as one JSON value also shows that the refused line printed nothing
    // there.
    const auto id = nlohmann::json::parse(added.out)["id"].get<std::string>();

    auto exported = runPelmora({"profiles", "export"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("\"id\":\"" + id + "\""), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("TEMMERWALD"), std::string::npos);
    EXPECT_NE(exported.out.find("seed-1"), std::string::npos);

    auto removed = runPelmora({"profiles", "remove", "seed-1"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    // A new process opens the vault after the removal, so a seed put back at each start would show
    // up here.
    auto listed = runPelmora({"profiles", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.find("seed-1"), std::string::npos) << "the seed stays deleted";
    EXPECT_NE(listed.out.find(id), std::string::npos);

    // The two failures have different statuses: 1 for a well-formed command that could not be
    // carried out, 2 for a command line with an argument missing, which prints the usage.
    auto unknown = runPelmora({"profiles", "remove", "no-such-id"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "no profile has the id no-such-id\n");
    auto usage = runPelmora({"profiles", "add"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: pelmora profiles list"), std::string::npos);
    // Export has just printed this name in clear, so the record is in the vault, yet no file in
    // the data folder may show it.
    EXPECT_EQ(test::allFilesIn(dir).find("TEMMERWALD"), std::string::npos);
}
