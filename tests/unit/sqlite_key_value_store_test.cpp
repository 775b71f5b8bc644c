/*
 * Runs the SQLite key-value store against database files on disk instead of a fake. A factory
 * built without a path puts its file in the directory that useFreshDataDir has just set up, so
 * that call has to come before the open. The asynchronous calls are driven to their end one at a
 * time through runTask, and durability is checked by opening a second store on the same file. The
 * last two tests also go beneath the store: one holds the write lock through a plain SQLite
 * handle, the other searches the bytes of the files.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/linux/sqlite_key_value_store.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

TEST(SqliteKeyValueStore, WritesSurviveReopeningAndFileIsPrivate) {
    std::string dir = test::useFreshDataDir();
    SqliteKeyValueStoreFactory factory;
    {
        auto store = test::runTask(factory.open());
        test::runTask(store->setString("launcher.default.country", "Singapore"));
        // A second write to the same key has to replace the value: neither a duplicate-key error
        // nor the older "Singapore" may come back.
        test::runTask(store->setString("launcher.default.country", "Malaysia"));
        // This key would break a statement that had the key pasted into its text; the read further
        // down shows it is handled as plain data.
        test::runTask(store->setString("key with 'quote\"; DROP TABLE kv; --", "v"));
    }
    auto store = test::runTask(factory.open());
    EXPECT_EQ(test::runTask(store->getString("launcher.default.country")), "Malaysia");
    EXPECT_EQ(test::runTask(store->getString("key with 'quote\"; DROP TABLE kv; --")), "v");
    EXPECT_EQ(test::runTask(store->getString("absent")), std::nullopt);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/store.sqlite3").c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode, leaving the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SqliteKeyValueStore, UnopenableFileThrows) {
    // Directories cannot be created under /proc, even by root, so the open fails even if the
    // parent folder is created first.
    SqliteKeyValueStoreFactory factory("/proc/no-such-dir/store.sqlite3");
    EXPECT_THROW(test::runTask(factory.open()), std::runtime_error);
}

struct PrefixRow {
    const char* name;
    std::string prefix;
    std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure instead
// of a dump of the struct's bytes.
void PrintTo(const PrefixRow& r, std::ostream* os) { *os << r.name; }

class SqliteKeysWithPrefix : public testing::TestWithParam<PrefixRow> {};

TEST_P(SqliteKeysWithPrefix, MatchesBytesNotPatterns) {
    test::useFreshDataDir();
    // The factory is a temporary that is gone after this statement, so the store has to work
    // without it.
    auto store = test::runTask(SqliteKeyValueStoreFactory().open());
    // Near misses for the prefixes in the table: "cookies::p10::" differs from "cookies::p1::"
    // only at the last digit, "cookies::p1" is shorter than the prefix, and % and _ are wildcards
    // to SQL LIKE. As a LIKE pattern, "cookies::p_" would also take in the p1 keys.
    for (const char* key : {"cookies::p1::a.example", "cookies::p1::b.example", "cookies::p10::a.example",
                            "cookies::p%::x", "cookies::p_::x", "cookies::P1::a.example", "creds::p1::a.example",
                            "cookies::p1", "\xff\xff", "\xff\xff\x01"})
        test::runTask(store->setString(key, "v"));
    EXPECT_EQ(test::runTask(store->keysWithPrefix(GetParam().prefix)), GetParam().expected);
}

// AllHighBytes covers a prefix with no successor: raising the last byte to get an upper bound for
// a range fails when it is already 0xff.
INSTANTIATE_TEST_SUITE_P(
    Rows, SqliteKeysWithPrefix,
    testing::Values(
        PrefixRow{"OneProfile", "cookies::p1::", {"cookies::p1::a.example", "cookies::p1::b.example"}},
        PrefixRow{"PercentIsText", "cookies::p%", {"cookies::p%::x"}},
        PrefixRow{"UnderscoreIsText", "cookies::p_", {"cookies::p_::x"}},
        PrefixRow{"CaseMatters", "cookies::P1::", {"cookies::P1::a.example"}},
        PrefixRow{"NothingMatches", "trips::", {}},
        PrefixRow{"AllHighBytes", "\xff\xff", {"\xff\xff", "\xff\xff\x01"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteKeyValueStore, RemoveDeletesOneKeyAndIgnoresAbsentOnes) {
    test::useFreshDataDir();
    SqliteKeyValueStoreFactory factory;
    auto store = test::runTask(factory.open());
    test::runTask(store->setString("cookies::p1::a", "1"));
    test::runTask(store->setString("cookies::p1::b", "2"));
    test::runTask(store->remove("cookies::p1::a"));
    test::runTask(store->remove("absent"));
    // Opened while the first store is still alive, so the removal has to be visible through a
    // second handle on the same file.
    auto again = test::runTask(factory.open());
    EXPECT_EQ(test::runTask(again->getString("cookies::p1::a")), std::nullopt);
    EXPECT_EQ(test::runTask(again->getString("cookies::p1::b")), "2");
}

// Another process holds the write lock for a while (the command line, a second window). The
// write waits for it away from the user-interface thread: the loop keeps turning, and the timer
// that lets the lock go runs in the meantime.
TEST(SqliteKeyValueStore, AWriteWaitingForALockLeavesTheLoopRunning) {
    const std::string path = test::useFreshDataDir() + "/store.sqlite3";
    SqliteKeyValueStoreFactory factory(path);
    auto store = test::runTask(factory.open());
    test::runTask(store->setString("k", "before"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write,
    // and setString would have nothing to wait for.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    struct Release {
        sqlite3* db;
        bool released = false;
    } release{other};
    // The callback can run only if the loop turns while setString waits. It uses the address of a
    // local, which holds because the write cannot finish before the COMMIT made here.
    g_timeout_add(
        300,
        [](gpointer d) -> gboolean {
            auto* r = static_cast<Release*>(d);
            sqlite3_exec(r->db, "COMMIT", nullptr, nullptr, nullptr);
            r->released = true;
            return G_SOURCE_REMOVE;
        },
        &release);
    test::runTask(store->setString("k", "after"));
    EXPECT_TRUE(release.released);
    EXPECT_EQ(test::runTask(store->getString("k")), "after");
    sqlite3_close(other);
}

// Cookie snapshots once stored in clear are rewritten sealed; the clear bytes must not linger in
// the file's free space or its write-ahead log.
TEST(SqliteKeyValueStore, AnOverwrittenOrRemovedValueLeavesNoTraceInTheFiles) {
    std::string dir = test::useFreshDataDir();
    // 227 bytes, replaced later by a 13-byte value, so an overwrite in place would leave a long
    // readable tail.
    const std::string secret = "session=Tok3n-that-must-go-" + std::string(200, 'x');
    {
        auto store = test::runTask(SqliteKeyValueStoreFactory().open());
        test::runTask(store->setString("launcher.default.country", "Thailand"));
        test::runTask(store->setString("cookies::p1::a.example", secret));
        test::runTask(store->setString("cookies::p2::b.example", secret));
        test::runTask(store->setString("launcher.default.site", "TDAC"));
    }
    {
        // A later run: the clear values are in the database file now, not in the log.
        auto store = test::runTask(SqliteKeyValueStoreFactory().open());
        test::runTask(store->setString("cookies::p1::a.example", "sealed1:short"));
        test::runTask(store->remove("cookies::p2::b.example"));
    }
    for (const char* name : {"/store.sqlite3", "/store.sqlite3-wal"}) {
        gchar* bytes = nullptr;
        gsize length = 0;
        // A file that is not there is skipped, since SQLite normally deletes the log when the last
        // connection closes.
        if (!g_file_get_contents((dir + name).c_str(), &bytes, &length, nullptr)) continue;
        std::string content(bytes, length);
        g_free(bytes);
        EXPECT_EQ(content.find("Tok3n-that-must-go"), std::string::npos) << name;
    }
}
