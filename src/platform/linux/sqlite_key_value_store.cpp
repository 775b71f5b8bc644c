#include "platform/linux/sqlite_key_value_store.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "core/completion.h"
#include "core/paths.h"

namespace pelmora {
namespace {

class SqliteError : public std::runtime_error {
public:
    SqliteError(sqlite3* db, const std::string& what)
        : std::runtime_error("key-value store: " + what + ": " +
                             (db ? sqlite3_errmsg(db) : "out of memory")),
          code(db ? sqlite3_errcode(db) : SQLITE_NOMEM) {}
    int code;
};

// The file is not a database, or a damaged one: what moving it aside is for.
bool isDamage(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// Runs `work` on a GLib worker thread and resumes the caller on its own main context: SQLite
// may wait (a busy lock, a full sync to disk) and the user-interface thread must not.
template <typename R> Task<R> onWorker(std::function<R()> work) {
    using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    struct Job {
        std::function<R()> work;
        Completion<R> done;
        std::optional<Stored> value;
        std::exception_ptr error;
    };
    auto* job = new Job{std::move(work), {}, {}, {}};
    Completion<R> done = job->done;
    GTask* task = g_task_new(nullptr, nullptr,
                             [](GObject*, GAsyncResult* result, gpointer) {
                                 auto* j = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
                                 if (j->error) j->done.fail(j->error);
                                 else if constexpr (std::is_void_v<R>) j->done.resolve();
                                 else j->done.resolve(std::move(*j->value));
                             },
                             nullptr);
    g_task_set_task_data(task, job, [](gpointer d) { delete static_cast<Job*>(d); });
    g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
        auto* j = static_cast<Job*>(data);
        try {
            if constexpr (std::is_void_v<R>) {
                j->work();
                j->value.emplace();
            } else {
                j->value.emplace(j->work());
            }
        } catch (...) {
            j->error = std::current_exception();
        }
        g_task_return_boolean(t, TRUE);
    });
    g_object_unref(task);
    co_return co_await done;
}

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

// One connection. Its calls run on a worker thread (onWorker), one at a time per caller.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path) {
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
        try {
            // Waits happen on the worker thread, never on the user-interface thread.
            sqlite3_busy_timeout(db_, 5000);
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=FULL");
            // Values rewritten sealed must not leave their clear bytes in free space; not every
            // SQLite build zeroes freed cells by default.
            exec("PRAGMA secure_delete=ON");
            exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() { sqlite3_close(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Whether the file's pages hold together.
    bool intact() {
        try {
            Statement st(db_, "PRAGMA quick_check(1)");
            return st.step() == SQLITE_ROW && st.text(0) == "ok";
        } catch (const SqliteError& e) {
            if (isDamage(e.code)) return false;
            throw;
        }
    }

    std::optional<std::string> get(const std::string& key) {
        Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
        st.bind(1, key);
        if (st.step() == SQLITE_ROW) return st.text(0);
        return std::nullopt;
    }

    void set(const std::string& key, const std::string& value) {
        Statement st(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        st.bind(1, key);
        st.bind(2, value);
        st.step();
    }

    std::vector<std::string> keysWithPrefix(const std::string& prefix) {
        // A range on the primary key: no LIKE, so "%" and "_" in a key are plain text.
        std::vector<std::string> keys;
        auto upper = prefixEnd(prefix);
        Statement st(db_, upper ? "SELECT key FROM kv WHERE key >= ?1 AND key < ?2 ORDER BY key"
                                : "SELECT key FROM kv WHERE key >= ?1 ORDER BY key");
        st.bind(1, prefix);
        if (upper) st.bind(2, *upper);
        while (st.step() == SQLITE_ROW) keys.push_back(st.text(0));
        return keys;
    }

    void remove(const std::string& key) {
        Statement st(db_, "DELETE FROM kv WHERE key = ?1");
        st.bind(1, key);
        st.step();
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
            sqlite3_free(msg);
            throw SqliteError(db_, sql);
        }
    }
    sqlite3* db_ = nullptr;
};

class SqliteKeyValueStore : public KeyValueStore {
public:
    explicit SqliteKeyValueStore(std::shared_ptr<SqliteConnection> db) : db_(std::move(db)) {}

    Task<std::optional<std::string>> getString(std::string key) override {
        return onWorker<std::optional<std::string>>([db = db_, key] { return db->get(key); });
    }
    Task<void> setString(std::string key, std::string value) override {
        return onWorker<void>([db = db_, key, value] { db->set(key, value); });
    }
    Task<std::vector<std::string>> keysWithPrefix(std::string prefix) override {
        return onWorker<std::vector<std::string>>([db = db_, prefix] { return db->keysWithPrefix(prefix); });
    }
    Task<void> remove(std::string key) override {
        return onWorker<void>([db = db_, key] { db->remove(key); });
    }

private:
    std::shared_ptr<SqliteConnection> db_;
};

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves the damaged file and its WAL and shared-memory files to one new name beside it, so that
// what it held can still be looked at. Gives the new name.
std::string moveAside(const std::string& path) {
    std::string moved = path + ".damaged-" + timestamp();
    for (int n = 2; ::access(moved.c_str(), F_OK) == 0; ++n)
        moved = path + ".damaged-" + timestamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), moved.c_str()) != 0)
        throw std::runtime_error("key-value store: " + path + " is damaged and cannot be moved aside");
    for (const char* side : {"-wal", "-shm"}) std::rename((path + side).c_str(), (moved + side).c_str());
    return moved;
}

}  // namespace

struct SqliteKeyValueStoreFactory::FirstOpen {
    std::mutex lock;
    bool checked = false;
    std::optional<std::string> movedTo;
};

namespace {

// The first open of a start: a damaged file is moved aside, never deleted, and a new one made.
std::shared_ptr<SqliteConnection> openChecked(const std::string& path, SqliteKeyValueStoreFactory::FirstOpen& first) {
    std::lock_guard<std::mutex> hold(first.lock);
    std::shared_ptr<SqliteConnection> db;
    try {
        db = std::make_shared<SqliteConnection>(path);
        if (!db->intact()) db.reset();
    } catch (const SqliteError& e) {
        if (!isDamage(e.code)) throw;
    }
    if (!db) {
        first.movedTo = moveAside(path);
        db = std::make_shared<SqliteConnection>(path);
    }
    first.checked = true;
    return db;
}

}  // namespace

SqliteKeyValueStoreFactory::SqliteKeyValueStoreFactory(std::string path)
    : path_(std::move(path)), firstOpen_(std::make_shared<FirstOpen>()) {}

SqliteKeyValueStoreFactory::~SqliteKeyValueStoreFactory() = default;

Task<std::shared_ptr<KeyValueStore>> SqliteKeyValueStoreFactory::open() {
    std::string p = path_.empty() ? dataDir() + "/store.sqlite3" : path_;
    // Named, not made inside the co_await: GCC 12 destroys such a temporary twice.
    std::function<std::shared_ptr<SqliteConnection>()> connect = [p, first = firstOpen_] {
        {
            std::lock_guard<std::mutex> hold(first->lock);
            if (first->checked) return std::make_shared<SqliteConnection>(p);
        }
        return openChecked(p, *first);
    };
    auto db = co_await onWorker(std::move(connect));
    co_return std::make_shared<SqliteKeyValueStore>(std::move(db));
}

std::optional<std::string> SqliteKeyValueStoreFactory::damagedFileMovedTo() const {
    std::lock_guard<std::mutex> hold(firstOpen_->lock);
    return firstOpen_->movedTo;
}

}  // namespace pelmora
