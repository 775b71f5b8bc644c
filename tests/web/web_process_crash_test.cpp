// The page's web process ending (killed, or ended through WebKit) shows a status, and Reload
// brings the page back in a new web process.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit/webkit.h>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "features/browser/browser_screen_state.h"
#include "platform/linux/webkit_web_view.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/local_http_server.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

// Our descendants whose name starts with `prefix`.
std::vector<pid_t> descendantsNamed(const std::string& prefix) {
    // All of /proc is read into the two maps first, because a child can be listed before its
    // parent and the walk up needs the whole tree.
    std::map<pid_t, pid_t> parentOf;
    std::map<pid_t, std::string> nameOf;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            const pid_t pid = std::atoi(e->d_name);
            // Entries that are not processes, such as "self", give 0.
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            // A process may end between the listing and this read; it is skipped.
            if (!std::getline(stat, line)) continue;
            // A stat line is "pid (name) state ppid ...", and the name may itself hold spaces or
            // parentheses, hence the first '(' and the last ')'. "4127 (a (b)) S 4100 ..." gives
            // the name "a (b)", then state S and parent 4100.
            const auto open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t ppid = 0;
            rest >> state >> ppid;
            parentOf[pid] = ppid;
            nameOf[pid] = line.substr(open + 1, close - open - 1);
        }
        closedir(d);
    }
    std::vector<pid_t> found;
    for (const auto& [pid, name] : nameOf) {
        if (name.rfind(prefix, 0) != 0) continue;
        // Climbs from the parent until it meets this process. It gives up at pid 1 or at a parent
        // that was not read, which becomes 0.
        for (pid_t p = parentOf[pid]; p > 1; p = parentOf.count(p) ? parentOf[p] : 0)
            if (p == getpid()) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// One way for the web process to end: `end` brings it about, and `reason` is the text expected
// both from the callback and inside the status sentence.
struct CrashRow {
    const char* name;
    std::function<void(WebKitWebView*)> end;
    std::string reason;
};

class WebProcessCrash : public testing::TestWithParam<CrashRow> {};

TEST_P(WebProcessCrash, StatusTellsAndReloadBringsThePageBack) {
    test::LocalHttpServer server;
    server.serve("/form", {"<title>form</title><input id=name value=here>"});
    StateScope scope;
    PlatformServices platform;
    platform.keyValueStores = std::make_shared<test::FakeKeyValueStore>();
    platform.secrets = std::make_shared<test::FakeSecretStore>();
    platform.processes = std::make_shared<test::FakeProcessRunner>();
    test::FakeBrowserView view;
    // The state draws to a fake view; the real web view below reports to it through the
    // termination callback.
    auto state = std::make_shared<BrowserScreenState>(scope, platform, view);

    WebKitWebViewFactory factory(true);
    int loads = 0;
    std::vector<std::string> reasons;
    std::shared_ptr<WebViewController> controller;
    GtkWidget* widget = factory.create(server.url("/form"),
                                       {.onCreated = [&](auto c) { controller = c; },
                                        .onLoadFinished = [&](auto) { ++loads; },
                                        .onWebProcessTerminated =
                                            [&](std::string reason) {
                                                reasons.push_back(reason);
                                                state->onWebProcessTerminated(reason);
                                            }});
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), widget);
    gtk_window_present(GTK_WINDOW(window));
    // The first load has to be over before the process is ended, or the count of 2 awaited after
    // the reload would prove nothing.
    ASSERT_TRUE(test::pumpUntil([&] { return loads == 1; }, 20s));
    test::runTask(state->onWebViewCreated(controller));

    GetParam().end(WEBKIT_WEB_VIEW(widget));
    // The end of the process is reported through the main loop, so it has to be pumped.
    ASSERT_TRUE(test::pumpUntil([&] { return !reasons.empty(); }, 20s));
    EXPECT_EQ(reasons.front(), GetParam().reason);
    // For the first row: "The page's web process crashed. Press Reload to load it again."
    EXPECT_EQ(state->status(), "The page's web process " + GetParam().reason + ". Press Reload to load it again.");
    EXPECT_GT(view.redraws, 0);

    test::runTask(state->reload());
    ASSERT_TRUE(test::pumpUntil([&] { return loads == 2; }, 20s));
    // Reading the field shows that the new process has the document and runs scripts in it.
    EXPECT_EQ(test::runTask(controller->evaluateJavascript("document.getElementById('name').value", {})),
              nlohmann::json("here"));
    // Still one report: the reload did not count as another end.
    EXPECT_EQ(reasons.size(), 1u);

    gtk_window_destroy(GTK_WINDOW(window));
}

// The last argument names each case after its row, so a failure shows which way of ending it was.
INSTANTIATE_TEST_SUITE_P(
    Rows, WebProcessCrash,
    testing::Values(CrashRow{"KilledWithSigkill",
                             [](WebKitWebView*) {
                                 // Linux keeps 15 characters of a process name, so
                                 // "WebKitWebProcess" loses its last letter.
                                 auto pids = descendantsNamed("WebKitWebProces");
                                 // ASSERT leaves just this lambda; the test itself goes on and
                                 // then fails waiting for a reason.
                                 ASSERT_FALSE(pids.empty()) << "no web process found";
                                 for (pid_t p : pids) kill(p, SIGKILL);
                             },
                             "crashed"},
                    CrashRow{"EndedThroughWebKit", [](WebKitWebView* v) { webkit_web_view_terminate_web_process(v); },
                             "was ended"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
