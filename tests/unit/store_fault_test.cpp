// A store file that is damaged or cannot be read at start: the screen says so, and pages still load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "features/browser/browser_screen_state.h"
#include "core/site_hosts.h"
#include "features/browser/country_bookmarks.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"
#include "support/sealed_snapshots.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// The default mode replaces what the file held; binary and out are added whatever mode is passed.
void writeBytes(const std::string& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | std::ios::out | mode);
    out << bytes;
}

// A good store holding a Singapore bookmark, then damaged in place.
void storeWithBookmark(const std::string& path) {
    // Store and factory are locals, so both are released on return, before the caller starts
    // overwriting pages.
    SqliteKeyValueStoreFactory factory(path);
    auto store = test::runTask(factory.open());
    test::runTask(store->setString("launcher.default.country", "Singapore"));
    test::runTask(store->setString("launcher.default.site", sitesOf("Singapore")->front().url));
}

// One way to spoil the store. Both suites below call damage on the path before a screen exists, so
// the screen meets the fault at its first open.
struct BadStoreRow {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

// The screen on the store at `path`, with a cookie jar as with a real web view, started.
struct StartedScreen {
    StateScope scope;
    PlatformServices platform;
    test::FakeBrowserView view;
    std::shared_ptr<test::FakeCookieJar> jar = std::make_shared<test::FakeCookieJar>();
    // Declared after scope, platform and view, so it is destroyed before them: members go in
    // reverse order, and the state was built from those three.
    std::shared_ptr<BrowserScreenState> state;

    explicit StartedScreen(const std::string& path) {
        platform.keyValueStores = std::make_shared<SqliteKeyValueStoreFactory>(path);
        platform.secrets = std::make_shared<test::FakeSecretStore>();
        platform.processes = std::make_shared<test::FakeProcessRunner>();
        state = std::make_shared<BrowserScreenState>(scope, platform, view);
        // Put in place before start(), so the flows that begin there already find the fake jar and
        // the test key, on the same store factory as the rest.
        state->cookieSnapshots().store() = ProfileCookieStore(platform.keyValueStores, jar, test::testVaultKey());
        // Startup goes on after the constructor returns; the tests turn the loop until
        // webViewReady() before they look at the state.
        state->start();
    }
    // The page still opens once the web view is there.
    void expectTheStartPageLoads() {
        auto web = std::make_shared<test::FakeWebViewController>();
        test::runTask(state->onWebViewCreated(web));
        // Opens what startup left in the address field. With no bookmark read, that is the first
        // site listed for Thailand.
        test::runTask(state->_go());
        EXPECT_EQ(web->currentUrl(), sitesOf("Thailand")->front().url);
    }
};

class DamagedStoreAtStart : public testing::TestWithParam<BadStoreRow> {};

TEST_P(DamagedStoreAtStart, IsMovedAsideAndANewOneServes) {
    const std::string path = test::useFreshDataDir() + "/store.sqlite3";
    GetParam().damage(path);
    // Read after the damage and before the screen starts, to compare with the moved file: the old
    // bytes have to be kept exactly, not repaired or cut.
    const std::string damagedBytes = test::readFile(path);
    StartedScreen s(path);
    ASSERT_TRUE(test::pumpUntil([&] { return s.state->webViewReady(); }, 10s));
    auto moved = s.platform.keyValueStores->damagedFileMovedTo();
    ASSERT_TRUE(moved);
    // rfind with position 0 can match only at the start, so this is a prefix test; whatever
    // follows ".damaged-" is left open.
    EXPECT_EQ(moved->rfind(path + ".damaged-", 0), 0u) << *moved;
    EXPECT_EQ(test::readFile(*moved), damagedBytes);
    EXPECT_EQ(s.state->status(), "The store was damaged: moved it to " + *moved + " and started a new one");
    // The default country. In the PagesOverwritten row the file once held Singapore, which must
    // not come through from the damaged pages.
    EXPECT_EQ(s.state->selectedCountry(), "Thailand");
    s.expectTheStartPageLoads();
    // The new store keeps what is written to it.
    auto store = test::runTask(s.platform.keyValueStores->open());
    test::runTask(store->setString("launcher.default.country", "Malaysia"));
    EXPECT_EQ(test::runTask(store->getString("launcher.default.country")), "Malaysia");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedStoreAtStart,
    testing::Values(
        BadStoreRow{"GarbageBytes", [](const std::string& p) { writeBytes(p, std::string(8192, '\x5a')); }},
        BadStoreRow{"TextFile", [](const std::string& p) { writeBytes(p, "launcher.default.country=Singapore\n"); }},
        BadStoreRow{"PagesOverwritten",
                    [](const std::string& p) {
                        storeWithBookmark(p);
                        // Opening with both in and out keeps the present contents; out alone would
                        // truncate the file and lose the header this row needs.
                        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                        // The SQLite header fills the first 100 bytes, so the file still passes
                        // for a database and the fault shows only once pages are read. The write
                        // covers bytes 100 to 16483.
                        f.seekp(100);  // keep the header, wipe the schema page and the rest
                        f << std::string(16384, '\xff');
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the path cannot be opened as a file at all. There is no damaged database to move aside, so
// the screen has to report the failure and go on with its defaults.
class UnreadableStoreAtStart : public testing::TestWithParam<BadStoreRow> {};

TEST_P(UnreadableStoreAtStart, StatusSaysSoAndTheDefaultSiteOpens) {
    const std::string path = test::useFreshDataDir() + "/store.sqlite3";
    GetParam().damage(path);
    StartedScreen s(path);
    ASSERT_TRUE(test::pumpUntil([&] { return s.state->webViewReady(); }, 10s));
    // Only the start of the message is fixed; the rest carries the store's own error text, which
    // differs between the rows.
    EXPECT_EQ(s.state->status().rfind("Could not read the startup bookmark: key-value store", 0), 0u) << s.state->status();
    EXPECT_EQ(s.state->selectedCountry(), "Thailand");
    EXPECT_EQ(s.state->addressField(), sitesOf("Thailand")->front().url);
    // Nothing may be renamed here: a directory in the way or a missing folder is not a damaged
    // store.
    EXPECT_FALSE(s.platform.keyValueStores->damagedFileMovedTo());
    s.expectTheStartPageLoads();
    // Loading the page tries the same store again for cookies, so this later failure replaces the
    // startup message, yet the page has opened.
    EXPECT_EQ(s.state->status().rfind("Could not restore the profile's cookies for " + std::string(hosts::kTm30) +
                                        ": key-value store",
                                    0),
              0u)
        << s.state->status();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnreadableStoreAtStart,
    testing::Values(
        BadStoreRow{"DirectoryInItsPlace", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
        BadStoreRow{"FolderGone", [](const std::string& p) {
                        // Cuts the path at its last slash to get the folder. rmdir takes only an
                        // empty directory, which holds because no store has been opened there yet.
                        ASSERT_EQ(rmdir(p.substr(0, p.rfind('/')).c_str()), 0);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
