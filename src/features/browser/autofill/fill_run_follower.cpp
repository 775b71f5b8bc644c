/*
 * Polls the page while a fill runs: each turn sleeps, runs a small script that may set the stop
 * flag, and passes the counts it returns to the progress callback.
 */
#include "features/browser/autofill/fill_run_follower.h"

#include <chrono>

#include "core/timer.h"

namespace pelmora {
namespace {

constexpr std::chrono::milliseconds kInterval{250};

}  // namespace

std::string FillRunFollower::readScript(bool stop) {
    // Without a run object on the page the stop is not stored there; the request stays set in the
    // control, so the next poll sends it again.
    return std::string("(() => { const run = window.__pelmoraFillRun; if (!run) return null; ") +
           (stop ? "run.stop = true; " : "") + "return { done: run.done, total: run.total }; })()";
}

Task<void> FillRunFollower::follow(std::shared_ptr<WebViewController> controller,
                                   std::shared_ptr<FillRunControl> control, std::shared_ptr<const bool> running) {
    while (*running) {
        co_await sleepFor(kInterval);
        // The fill may have ended during the sleep; checking again avoids a needless script call.
        if (!*running) break;
        ScriptValue v;
        bool failed = false;
        try {
            v = co_await controller->evaluateJavascript(readScript(control->stopRequested()), {});
        } catch (...) {
            failed = true;  // the page went away: the script's own result tells the rest
        }
        if (failed) break;
        // Checked once more because the evaluation also suspends. A null answer only skips this
        // turn.
        if (!*running || !v || !v->is_object() || !control->onProgress) continue;
        const auto number = [&](const char* key) {
            const auto it = v->find(key);
            return it != v->end() && it->is_number() ? it->get<int>() : 0;
        };
        control->onProgress(number("done"), number("total"));
    }
}

}  // namespace pelmora
