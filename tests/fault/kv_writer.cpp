// pelmora-kv-writer PATH START: writes "k<i>" = value(i) and "last" = i for i = START, START+1, ... through the
// SQLite key-value store, opening it afresh for each write as the app does, and prints i on stdout
// once the write has returned. Runs until it is killed.
#include <cstdio>
#include <string>

#include "platform/linux/sqlite_key_value_store.h"
#include "support/run_loop.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pelmora-kv-writer PATH START\n");
        return 2;
    }
    pelmora::SqliteKeyValueStoreFactory factory(argv[1]);
    for (long i = std::stol(argv[2]);; ++i) {
        auto store = pelmora::test::runTask(factory.open());
        const std::string n = std::to_string(i);
        pelmora::test::runTask(store->setString("k" + n, std::string(64 + i % 512, 'a' + i % 26) + n));
        pelmora::test::runTask(store->setString("last", n));
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
