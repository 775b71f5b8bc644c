#include "features/browser/autofill_command.h"

#include <iostream>

#include "core/calendar.h"
#include "features/browser/autofill/autofill_debug_log.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/profiles/passport_validity.h"

namespace pelmora {

Task<void> AutofillCommand::_autoFill(ProfilePtr profile) {
    auto controller = screen_.webViewController();
    if (!controller || !profile) co_return;  // the button is disabled without an active profile
    if (auto warning = passportValidityWarning(*profile, localToday())) {
        BrowserView* v = screen_.view();
        if (!v) co_return;
        DialogSpec ask{"Passport validity", warning->question(), "No", "Yes"};
        const auto answer = co_await v->showDialog(std::move(ask));
        if (answer != std::optional<bool>(true) || !screen_.shown()) co_return;
    }
    const Url page = screen_.currentUri();
    screen_.setStatus("Autofilling " + page.host() + "...");
    AutofillEngine engine;
    const FillRunResult result = co_await engine.fill(controller, screen_.debugEnabled(), *profile, page);
    if (result.refusal) {
        screen_.setStatus(*result.refusal);
        if (BrowserView* v = screen_.view()) v->showToast(*result.refusal);
        co_return;
    }
    screen_.setStatus("Autofill " + result.site + ": " + std::to_string(result.successCount()) + " ok, " +
                      std::to_string(result.failCount()) + " failed");
    BrowserView* v = screen_.view();
    if (!v) co_return;
    v->showToast("Filled " + std::to_string(result.successCount()) + " field(s), " +
                 std::to_string(result.failCount()) + " missing.");
    if (!screen_.debugEnabled()) co_return;
    const std::string log = AutofillDebugLog::text(result);
    for (const auto& line : AutofillDebugLog::reportLines(log)) std::cout << line << '\n';
    std::cout.flush();
    co_await v->showBottomPanel("Autofill Debug Log", log);
}

}  // namespace pelmora
