// The key-value store keeps every acknowledged write when its process is killed mid-stream.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/linux/sqlite_key_value_store.h"
#include "support/run_loop.h"
#include "support/test_env.h"

extern char** environ;

using namespace pelmora;

namespace {

// Starts the writer, lets it write for `runFor`, kills it with SIGKILL; returns the last
// write it acknowledged (first - 1: none).
long killWriterAfter(const std::string& dbPath, long first, std::chrono::milliseconds runFor) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string exe = std::string(PELMORA_BINARY_DIR) + "/tests/pelmora-kv-writer";
    const std::string start = std::to_string(first);
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(dbPath.c_str()),
                    const_cast<char*>(start.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << exe;
        return first - 1;
    }
    std::string out;
    char buf[4096];
    const auto end = std::chrono::steady_clock::now() + runFor;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    // Acknowledgements already in the pipe were given before the kill: they count.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    const auto lastLine = out.find_last_of('\n');
    if (lastLine == std::string::npos) return first - 1;
    const auto before = lastLine == 0 ? std::string::npos : out.find_last_of('\n', lastLine - 1);
    const auto from = before == std::string::npos ? 0 : before + 1;
    return std::stol(out.substr(from, lastLine - from));
}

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
        const long first = acknowledged + 1;
        const long acked = killWriterAfter(dbPath, first, std::chrono::milliseconds(runMs(random)));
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
            EXPECT_GE(std::stol(*last), acked);
            acknowledged = acked;
        }
        for (long i = 0; i <= acknowledged; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(test::runTask(store->getString("k" + n)), std::string(64 + i % 512, 'a' + i % 26) + n)
                << "acknowledged write " << i << " lost";
        }
    }
    EXPECT_GE(roundsWithWrites, 15);
}
