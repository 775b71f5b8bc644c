#include <gtest/gtest.h>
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
        test::runTask(store->setString("launcher.default.country", "Malaysia"));
        test::runTask(store->setString("key with 'quote\"; DROP TABLE kv; --", "v"));
    }
    auto store = test::runTask(factory.open());
    EXPECT_EQ(test::runTask(store->getString("launcher.default.country")), "Malaysia");
    EXPECT_EQ(test::runTask(store->getString("key with 'quote\"; DROP TABLE kv; --")), "v");
    EXPECT_EQ(test::runTask(store->getString("absent")), std::nullopt);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/store.sqlite3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SqliteKeyValueStore, UnopenableFileThrows) {
    SqliteKeyValueStoreFactory factory("/proc/no-such-dir/store.sqlite3");
    EXPECT_THROW(test::runTask(factory.open()), std::runtime_error);
}
