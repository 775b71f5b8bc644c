/*
 * Runs one autofill for the screen and reports it three ways: status line, toast and, in debug
 * mode, a log on standard output and in a bottom panel. A refusal from the engine replaces the
 * counts and ends the run there.
 */
#include <iostream>

#include "features/browser/autofill/autofill_debug_log.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/browser/browser_screen_state.h"

namespace pelmora {

Task<void> BrowserScreenState::_autoFill(ProfilePtr profile) {
    auto controller = webViewController;
    if (!controller || !profile) co_return;  // the button is disabled without an active profile
    // A copy, so a navigation while the fill is suspended cannot change the address the engine was
    // given.
    const Url page = currentUri;
    setStatus("Autofilling " + page.host() + "...");
    AutofillEngine engine;
    const FillRunResult result = co_await engine.fill(controller, debugEnabled, *profile, page);
    if (result.refusal) {
        setStatus(*result.refusal);
        if (BrowserView* v = view()) v->showToast(*result.refusal);
        co_return;
    }
    setStatus("Autofill " + result.site + ": " + std::to_string(result.successCount()) + " ok, " +
              std::to_string(result.failCount()) + " failed");
    // Asked for only after the fill, since the view may have gone meanwhile; the status is already
    // set by then.
    BrowserView* v = view();
    if (!v) co_return;
    v->showToast("Filled " + std::to_string(result.successCount()) + " field(s), " +
                 std::to_string(result.failCount()) + " missing.");
    if (!debugEnabled) co_return;
    const std::string log = AutofillDebugLog::text(result);
    for (const auto& line : AutofillDebugLog::reportLines(log)) std::cout << line << '\n';
    std::cout.flush();
    co_await v->showBottomPanel("Autofill Debug Log", log);
}

}  // namespace pelmora
