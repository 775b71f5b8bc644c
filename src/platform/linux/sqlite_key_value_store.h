#pragma once
#include <string>

#include "platform/key_value_store.h"

namespace pelmora {

// The kv table in one SQLite file (WAL, mode 0600). Each open() opens the file afresh.
class SqliteKeyValueStoreFactory : public KeyValueStoreFactory {
public:
    explicit SqliteKeyValueStoreFactory(std::string path = {});  // empty: <dataDir>/store.sqlite3
    Task<std::shared_ptr<KeyValueStore>> open() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace pelmora
