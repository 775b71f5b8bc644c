#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"

namespace pelmora {

// The kv table in one SQLite file (WAL, mode 0600). Each open() opens the file afresh; the
// SQLite calls run on a worker thread. At the first open a damaged file is moved aside (never
// deleted) and a new one made.
class SqliteKeyValueStoreFactory : public KeyValueStoreFactory {
public:
    explicit SqliteKeyValueStoreFactory(std::string path = {});  // empty: <dataDir>/store.sqlite3
    ~SqliteKeyValueStoreFactory() override;
    Task<std::shared_ptr<KeyValueStore>> open() override;
    std::optional<std::string> damagedFileMovedTo() const override;
    const std::string& path() const { return path_; }

    struct FirstOpen;

private:
    std::string path_;
    std::shared_ptr<FirstOpen> firstOpen_;
};

}  // namespace pelmora
