// One TDAC fill run on the main fixture page in the real web view, on the page's real clock.
// Counters: pauses_ms, the sum of the delays the script itself asked for (its sleep calls),
// and other_ms, the rest of the run (field search, events, the page's own work, timer latency).
// The whole card (personal, travel, accommodation for one traveller of a trip) splits the
// script's delays into human_pause_ms (its person-like pauses between keys and fields) and
// wait_ms (its polling while a list loads or a cascade opens).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "core/site_hosts.h"
#include "features/browser/autofill/autofill_engine.h"
#include "support/sample_trip.h"

using namespace pelmora;
using namespace pelmora::bench;

namespace {

// Adds up the delays of timers started from the fill script's sleep().
constexpr const char* kCountPauses = R"JS((() => {
  window.__pauseMs = 0;
  const previous = window.setTimeout;
  window.setTimeout = function (fn, ms, ...rest) {
    if (/\bsleep\b/.test(new Error().stack || '')) window.__pauseMs += Number(ms) || 0;
    return previous.call(window, fn, ms, ...rest);
  };
  return true;
})())JS";

void BM_TdacFillMainFixture(benchmark::State& state) {
    const std::string html = readFile(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_arrival_card.html");
    const std::string address = std::string("https://") + hosts::kTdac + "/arrival-card/";
    WebPageWindow page;
    auto& controller = page.controller;
    double pauses = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadAndWait(page, html, address);
        run(controller->evaluateJavascript(kCountPauses, {}));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        AutofillEngine engine;
        FillRunResult r = run(engine.fill(controller, false, seedProfile(), *Url::parse(address)));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        pauses = run(controller->evaluateJavascript("window.__pauseMs", {})).value_or(0).get<double>();
        rows = r.successCount();
        state.counters["pauses_ms"] = pauses;
        state.counters["other_ms"] = ms - pauses;
        state.counters["ok_rows"] = rows;
        state.ResumeTiming();
    }
}

// The delays of the script's timers, by the helper that asked: pause() or a bare sleep() poll.
constexpr const char* kSplitPauses = R"JS((() => {
  window.__humanMs = 0;
  window.__waitMs = 0;
  const previous = window.setTimeout;
  window.setTimeout = function (fn, ms, ...rest) {
    const stack = new Error().stack || '';
    if (/\bpause\b/.test(stack)) window.__humanMs += Number(ms) || 0;
    else if (/\bsleep\b/.test(stack)) window.__waitMs += Number(ms) || 0;
    return previous.call(window, fn, ms, ...rest);
  };
  return true;
})())JS";

void BM_TdacFillWholeCard(benchmark::State& state) {
    const std::string html = readFile(std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/pages/tdac_full_card.html");
    const std::string address = std::string("https://") + hosts::kTdac + "/arrival-card/";
    WebPageWindow page;
    auto& controller = page.controller;
    for (auto _ : state) {
        state.PauseTiming();
        loadAndWait(page, html, address);
        run(controller->evaluateJavascript(kSplitPauses, {}));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        AutofillEngine engine;
        FillRunResult r = run(
            engine.fill(controller, false, test::chineseTraveller(), *Url::parse(address), nullptr, test::bangkokTrip()));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        const double human = run(controller->evaluateJavascript("window.__humanMs", {})).value_or(0).get<double>();
        const double wait = run(controller->evaluateJavascript("window.__waitMs", {})).value_or(0).get<double>();
        state.counters["human_pause_ms"] = human;
        state.counters["wait_ms"] = wait;
        state.counters["other_ms"] = ms - human - wait;
        state.counters["ok_rows"] = r.successCount();
        state.counters["failed_rows"] = r.failCount();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TdacFillWholeCard)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TdacFillMainFixture)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
