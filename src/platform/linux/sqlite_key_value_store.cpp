#include "platform/linux/sqlite_key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "core/paths.h"

namespace pelmora {
namespace {

class SqliteError : public std::runtime_error {
public:
    SqliteError(sqlite3* db, const std::string& what)
        : std::runtime_error("key-value store: " + what + ": " +
                             (db ? sqlite3_errmsg(db) : "out of memory")) {}
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw SqliteError(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    void bind(int i, const std::string& v) {
        if (sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            throw SqliteError(db_, "bind");
    }
    int step() {
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqliteError(db_, "step");
        return rc;
    }
    std::string text(int col) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : "";
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteKeyValueStore : public KeyValueStore {
public:
    explicit SqliteKeyValueStore(const std::string& path) {
        // Create the file private before SQLite touches it; its -wal/-shm files inherit the mode.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("key-value store: cannot open " + path);
        ::close(fd);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            SqliteError e(db_, "open " + path);
            sqlite3_close(db_);
            throw e;
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    }
    ~SqliteKeyValueStore() override { sqlite3_close(db_); }

    Task<std::optional<std::string>> getString(std::string key) override {
        Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
        st.bind(1, key);
        if (st.step() == SQLITE_ROW) co_return st.text(0);
        co_return std::nullopt;
    }

    Task<void> setString(std::string key, std::string value) override {
        Statement st(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        st.bind(1, key);
        st.bind(2, value);
        st.step();
        co_return;
    }

    Task<std::vector<std::string>> keysWithPrefix(std::string prefix) override {
        // A range on the primary key: no LIKE, so "%" and "_" in a key are plain text.
        std::vector<std::string> keys;
        auto upper = prefixEnd(prefix);
        Statement st(db_, upper ? "SELECT key FROM kv WHERE key >= ?1 AND key < ?2 ORDER BY key"
                                : "SELECT key FROM kv WHERE key >= ?1 ORDER BY key");
        st.bind(1, prefix);
        if (upper) st.bind(2, *upper);
        while (st.step() == SQLITE_ROW) keys.push_back(st.text(0));
        co_return keys;
    }

    Task<void> remove(std::string key) override {
        Statement st(db_, "DELETE FROM kv WHERE key = ?1");
        st.bind(1, key);
        st.step();
        co_return;
    }

private:
    // The least text above every text that starts with `prefix` (keys compare as bytes);
    // none when every byte is 0xFF.
    static std::optional<std::string> prefixEnd(std::string prefix) {
        while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
        if (prefix.empty()) return std::nullopt;
        prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
        return prefix;
    }
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string m = msg ? msg : "error";
            sqlite3_free(msg);
            throw std::runtime_error("key-value store: " + m);
        }
    }
    sqlite3* db_ = nullptr;
};

}  // namespace

SqliteKeyValueStoreFactory::SqliteKeyValueStoreFactory(std::string path) : path_(std::move(path)) {}

Task<std::shared_ptr<KeyValueStore>> SqliteKeyValueStoreFactory::open() {
    std::string p = path_.empty() ? dataDir() + "/store.sqlite3" : path_;
    co_return std::make_shared<SqliteKeyValueStore>(p);
}

}  // namespace pelmora
