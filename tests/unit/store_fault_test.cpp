// A store file that is corrupt or cannot be read at start: the screen says so and still starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "features/browser/browser_screen_state.h"
#include "features/browser/country_bookmarks.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

void writeBytes(const std::string& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | std::ios::out | mode);
    out << bytes;
}

// A good store holding a Singapore bookmark, then damaged in place.
void storeWithBookmark(const std::string& path) {
    SqliteKeyValueStoreFactory factory(path);
    auto store = test::runTask(factory.open());
    test::runTask(store->setString("launcher.default.country", "Singapore"));
    test::runTask(store->setString("launcher.default.site", sitesOf("Singapore")->front().url));
}

struct BadStoreRow {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

class BadStoreAtStart : public testing::TestWithParam<BadStoreRow> {};

TEST_P(BadStoreAtStart, StatusSaysSoAndTheDefaultSiteOpens) {
    const std::string path = test::useFreshDataDir() + "/store.sqlite3";
    GetParam().damage(path);
    StateScope scope;
    PlatformServices platform;
    platform.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>(path);
    platform.secrets = std::make_shared<test::FakeSecretStore>();
    platform.processes = std::make_shared<test::FakeProcessRunner>();
    test::FakeBrowserView view;
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);
    state->start();
    ASSERT_TRUE(test::pumpUntil([&] { return state->webViewReady(); }, 10s));
    EXPECT_EQ(state->status().rfind("Could not read the startup bookmark: key-value store", 0), 0u) << state->status();
    EXPECT_EQ(state->selectedCountry(), "Thailand");
    EXPECT_EQ(state->addressField(), sitesOf("Thailand")->front().url);
    // The page still opens once the web view is there.
    auto web = std::make_shared<test::FakeWebViewController>();
    test::runTask(state->onWebViewCreated(web));
    test::runTask(state->_go());
    EXPECT_EQ(web->currentUrl(), sitesOf("Thailand")->front().url);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadStoreAtStart,
    testing::Values(
        BadStoreRow{"GarbageBytes", [](const std::string& p) { writeBytes(p, std::string(8192, '\x5a')); }},
        BadStoreRow{"TextFile", [](const std::string& p) { writeBytes(p, "launcher.default.country=Singapore\n"); }},
        BadStoreRow{"PagesOverwritten",
                    [](const std::string& p) {
                        storeWithBookmark(p);
                        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                        f.seekp(100);  // keep the header, wipe the schema page and the rest
                        f << std::string(16384, '\xff');
                    }},
        BadStoreRow{"DirectoryInItsPlace", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
        BadStoreRow{"FolderGone", [](const std::string& p) {
                        ASSERT_EQ(rmdir(p.substr(0, p.rfind('/')).c_str()), 0);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
