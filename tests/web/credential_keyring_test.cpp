/*
 * Runs ProfileCredentialStore against the desktop keyring and a SQLite store, so it needs a
 * running secret service. Saving splits a login: the password becomes a keyring item, while user
 * name, host and origin go into a JSON entry, both under one key made of profile and origin.
 * Reading joins the two again.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include "core/uuid.h"
#include "features/browser/credential_store.h"
#include "platform/linux/libsecret_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/data_files.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

TEST(ProfileCredentialStoreKeyring, PasswordRoundTripsThroughTheKeyringOnly) {
    std::string dir = test::useFreshDataDir();
    auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
    auto keyring = std::make_shared<LibsecretStore>();
    ProfileCredentialStore store(kv, keyring);
    // The keyring is not part of the fresh data directory, so a random profile keeps this run's
    // items apart from earlier ones.
    const std::string profile = makeUuidV4();
    // The quote, the backslash and the accented letter would show any escaping or encoding slip on
    // the way to the keyring and back.
    const std::string password = "Kr9#\"q\\uote\u00e9-" + profile.substr(0, 8);

    test::runTask(store.save("https://portal.example.test", password, profile, "mariven@example.com"));
    auto back = test::runTask(store.read("https://portal.example.test", profile));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->username, "mariven@example.com");
    EXPECT_EQ(back->password, password);

    const std::string key = "creds::" + profile + "::https://portal.example.test";
    EXPECT_EQ(test::runTask(LibsecretStore().read(key)), password);  // a fresh client sees the item
    auto entry = test::runTask(test::runTask(kv->open())->getString(key));
    EXPECT_EQ(entry, R"({"username":"mariven@example.com","host":"portal.example.test","origin":"https://portal.example.test"})");
    std::string files = test::allFilesIn(dir);
    // Without this, the two searches below would also pass on a directory with nothing in it.
    EXPECT_FALSE(files.empty());
    EXPECT_EQ(files.find(password), std::string::npos);
    // A JSON-escaped copy would not match the whole password, but this part before the first quote
    // would still be found.
    EXPECT_EQ(files.find("Kr9#"), std::string::npos);

    // A new save replaces the item rather than adding a second one.
    test::runTask(store.save("https://portal.example.test", password + "-2", profile, "mariven@example.com"));
    EXPECT_EQ(test::runTask(store.read("https://portal.example.test", profile))->password, password + "-2");
}

TEST(ProfileCredentialStoreKeyring, AHostOnlyLoginMovedToItsOriginLeavesNoItemBehind) {
    test::useFreshDataDir();
    auto kv = std::make_shared<SqliteKeyValueStoreFactory>();
    auto keyring = std::make_shared<LibsecretStore>();
    const std::string profile = makeUuidV4();
    const std::string hostKey = "creds::" + profile + "::portal.example.test";
    // An entry in the older form, written by hand: the key ends in the bare host and the JSON has
    // no origin.
    test::runTask(test::runTask(kv->open())->setString(hostKey, R"({"username":"old","host":"portal.example.test"})"));
    test::runTask(keyring->write(hostKey, "old-pw"));
    ProfileCredentialStore store(kv, keyring);

    test::runTask(store.save("https://portal.example.test", "new-pw", profile, "new"));
    EXPECT_FALSE(test::runTask(LibsecretStore().read(hostKey)));
    EXPECT_EQ(test::runTask(LibsecretStore().read("creds::" + profile + "::https://portal.example.test")), "new-pw");
    // The item would otherwise outlast the test in the user's keyring.
    test::runTask(keyring->remove("creds::" + profile + "::https://portal.example.test"));
}
