// The key-value store keeps every acknowledged write when its process is killed mid-stream.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/linux/sqlite_key_value_store.h"
#include "support/fault_writer.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

namespace {

// Returns "ok" for a sound database, otherwise the first problem SQLite reports. "cannot open"
// also stands when the statement cannot be prepared or stepped. The close is outside the if
// because SQLite usually hands back a handle even when opening fails.
std::string integrityOf(const std::string& dbPath) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST(SqliteKeyValueStoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
    const std::string dbPath = test::useFreshDataDir() + "/store.sqlite3";
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> runMs(60, 600);
    long acknowledged = -1;  // each round writes new keys after the previous round's
    int roundsWithWrites = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Keys run on across rounds: if k41 was the last one acknowledged, the next writer starts
        // at k42.
        const long first = acknowledged + 1;
        const long acked = test::killWriterAfter(std::string(PELMORA_BINARY_DIR) + "/tests/pelmora-kv-writer", dbPath,
                                                 first, std::chrono::milliseconds(runMs(random)));
        if (access(dbPath.c_str(), F_OK) != 0) {  // killed before it made the file
            EXPECT_LT(acked, first);
            continue;
        }
        ASSERT_EQ(integrityOf(dbPath), "ok");
        SqliteKeyValueStoreFactory factory(dbPath);
        auto store = test::runTask(factory.open());
        if (acked >= first) {
            ++roundsWithWrites;
            // "last" is written after k<acked>; one later, unacknowledged write may have landed too.
            auto last = test::runTask(store->getString("last"));
            ASSERT_TRUE(last);
            // With k41 acknowledged, "last" may read 41 or 42, but never 40.
            EXPECT_GE(std::stol(*last), acked);
            acknowledged = acked;
        }
        // Starts from 0 in each round, so an old write lost in a later kill is noticed too.
        for (long i = 0; i <= acknowledged; ++i) {
            const std::string n = std::to_string(i);
            // The value follows from the index: for i = 30 it is 94 times 'e', then "30". The
            // writer program has to build it by the same rule.
            ASSERT_EQ(test::runTask(store->getString("k" + n)), std::string(64 + i % 512, 'a' + i % 26) + n)
                << "acknowledged write " << i << " lost";
        }
    }
    // Rounds killed before a write was acknowledged prove little, so a minimum keeps the test from
    // passing on those alone.
    EXPECT_GE(roundsWithWrites, 15);
}
