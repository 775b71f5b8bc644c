// 200 TDAC autofill runs in a row on the main fixture page (its clock sped up 25 times), each on a
// freshly loaded page: the RSS of this process and of its whole process tree (the web and network
// processes) after a warm-up and after the runs. A leak shows as growth per run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "bench_support.h"
#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"

using namespace pelmora;
using namespace pelmora::bench;

namespace {

// A delay of 500 ms becomes 20 ms, and a missing or non-numeric one becomes 0. The native function
// is bound to window because it is called through a plain variable.
constexpr const char* kFastClock =
    "<script>const st = window.setTimeout.bind(window);"
    "window.setTimeout = (f, ms, ...a) => st(f, (Number(ms) || 0) / 25, ...a);</script>";

// RSS in MiB of one process (from smaps_rollup).
double rssOf(pid_t pid) {
    // A process that has ended or cannot be read leaves kb at 0 and adds nothing to a sum.
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    double kb = 0;
    while (in >> key) {
        if (key == "Rss:") {
            in >> kb;
            break;
        }
        // Drops the rest of a line that is not the wanted one, so the next token read is again the
        // start of a line.
        in.ignore(4096, '\n');
    }
    return kb / 1024.0;
}

// This process and its descendants.
std::vector<pid_t> processTree() {
    // Maps a parent's pid to its children, one entry per child.
    std::multimap<pid_t, pid_t> children;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            const pid_t pid = std::atoi(e->d_name);
            // Names that are not numbers, such as "self", turn into 0 and are skipped.
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            // A process may end between the directory listing and this read; it is then left out.
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
            // The command name stands in parentheses and may itself hold spaces or parentheses, so
            // parsing starts after the last one: "42 (a) b) S 7" gives state S and parent 7.
            std::istringstream rest(line.substr(line.rfind(')') + 2));
            char state;
            pid_t ppid = 0;
            rest >> state >> ppid;
            children.emplace(ppid, pid);
        }
        closedir(d);
    }
    std::vector<pid_t> tree{getpid()};
    // The vector grows while it is walked, until no process adds children. An index stays valid
    // when push_back reallocates; an iterator would not.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto [a, b] = children.equal_range(tree[i]);
        for (auto it = a; it != b; ++it) tree.push_back(it->second);
    }
    return tree;
}

// Pages shared between processes count once in each of them, so the sum exceeds the memory really
// in use; the growth between two readings is what matters.
double treeRss() {
    double sum = 0;
    for (pid_t p : processTree()) sum += rssOf(p);
    return sum;
}

void BM_TdacAutofillRunsInARow(benchmark::State& state) {
    std::string html = readFile(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_arrival_card.html");
    // Placed ahead of the page's markup so that the timer is replaced before the page's own
    // scripts run.
    html.insert(0, kFastClock);
    const std::string address = std::string("https://") + hosts::kTdac + "/arrival-card/";
    WebPageWindow page;
    auto& controller = page.controller;
    const int warmUp = 10;
    const auto runs = static_cast<int>(state.range(0));
    double okRows = 0, selfBefore = 0, treeBefore = 0;
    for (auto _ : state) {
        for (int i = 0; i < warmUp + runs; ++i) {
            // Reached after 10 finished runs (0 to 9), so first-use allocations are not counted as
            // growth.
            if (i == warmUp) {
                selfBefore = rssOf(getpid());
                treeBefore = treeRss();
            }
            loadAndWait(page, html, address);
            AutofillEngine engine;
            okRows += run(engine.fill(controller, false, seedProfile(), *Url::parse(address))).successCount();
        }
    }
    const double selfAfter = rssOf(getpid()), treeAfter = treeRss();
    // Successful rows of the warm-up are in the sum too, so it is divided by all 210 runs.
    state.counters["ok_rows_per_run"] = okRows / (warmUp + runs);
    state.counters["self_rss_before_mib"] = selfBefore;
    state.counters["self_rss_after_mib"] = selfAfter;
    state.counters["tree_rss_before_mib"] = treeBefore;
    state.counters["tree_rss_after_mib"] = treeAfter;
    // Growth of 25 MiB over 200 runs comes out as 25 * 1024 / 200 = 128 KiB per run.
    state.counters["self_kib_per_run"] = (selfAfter - selfBefore) * 1024.0 / runs;
    state.counters["tree_kib_per_run"] = (treeAfter - treeBefore) * 1024.0 / runs;
}

// One iteration is the whole series. The row count adds up across iterations while its divisor
// covers just one, so this must stay at 1.
BENCHMARK(BM_TdacAutofillRunsInARow)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
