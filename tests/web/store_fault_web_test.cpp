// A store that is damaged or cannot be read, under the real screen with WebKit's cookie jar: the
// page loads all the same and the status says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "support/real_browser_screen.h"
#include "support/test_env.h"

using namespace pelmora;
using namespace std::chrono_literals;
using test::RealScreen;

namespace {

struct FaultRow {
    const char* name;
    std::function<void(const std::string& path)> damage;
    // The status once the page is shown, given where the damaged file went (if it was moved).
    std::function<std::string(const std::optional<std::string>& movedTo)> status;
};

class BrokenStoreWeb : public testing::TestWithParam<FaultRow> {};

TEST_P(BrokenStoreWeb, ThePageLoadsAndTheStatusSaysWhy) {
    const std::string path = test::useFreshDataDir() + "/store.sqlite3";
    GetParam().damage(path);
    const std::string page = "http://portal.example.test/start";
    RealScreen s(page);
    s.server.serve("/start", {.body = "<p>start</p>", .setCookie = "sid=1; Path=/"});
    s.show();
    ASSERT_TRUE(s.waitForPage(page));
    EXPECT_EQ(s.server.requests["/start"], 1);
    ASSERT_NE(s.ctx.platform.webViews->cookieJar(), nullptr);
    const auto moved = s.ctx.platform.keyValueStores->damagedFileMovedTo();
    const std::string expected = GetParam().status(moved);
    EXPECT_EQ(s.screen->state().status().substr(0, expected.size()), expected) << s.screen->state().status();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenStoreWeb,
    testing::Values(
        FaultRow{"CorruptFile",
                 [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(8192, '\x5a'); },
                 [](const std::optional<std::string>& moved) {
                     return moved ? "The store was damaged: moved it to " + *moved + " and started a new one"
                                  : std::string("<the damaged file was not moved>");
                 }},
        FaultRow{"FailsOnRead", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
                 [](const std::optional<std::string>&) {
                     return std::string("Could not restore the profile's cookies for portal.example.test: key-value store");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
