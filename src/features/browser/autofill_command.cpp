/*
 * Runs one autofill from the button press to the report. _autoFill() is a coroutine that may wait
 * for the validity question, then waits for the engine, and afterwards tells onFilled, the status
 * line and the toast. run_ is both the mark that a run is going on and the handle through which
 * stop() reaches it; it is empty between runs. After each wait the screen may have changed, so
 * views are fetched again and checked for null.
 */
#include "features/browser/autofill_command.h"

#include <iostream>

#include "core/calendar.h"
#include "core/i18n.h"
#include "features/browser/autofill/autofill_debug_log.h"
#include "features/browser/autofill/autofill_engine.h"
#include "features/profiles/passport_validity.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

// Only asks the run to stop. run_ stays set until the engine has returned, so no new run can start
// in between; the redraw shows the stopping state.
void AutofillCommand::stop() {
    if (!run_) return;
    run_->stop();
    screen_.redraw();
}

// The profile comes by value, so the coroutine's frame keeps it alive over every wait.
Task<void> AutofillCommand::_autoFill(ProfilePtr profile) {
    auto controller = screen_.webViewController();
    if (!controller || !profile || run_) co_return;  // the button is disabled without a profile and during a run
    if (auto warning = passportValidityWarning(*profile, localToday())) {
        BrowserView* v = screen_.view();
        if (!v) co_return;
        DialogSpec ask{_("Passport validity"), warning->question(), _("No"), _("Yes")};
        const auto answer = co_await v->showDialog(std::move(ask));
        // Both "No" and a dialog closed without an answer end here. The screen and run_ are tested
        // again because either may have changed while the question was open.
        if (answer != std::optional<bool>(true) || !screen_.shown() || run_) co_return;
    }
    // The document the web view shows now, not the last address the screen saw finish.
    const std::optional<std::string> shown = controller->currentUrl();
    const std::optional<Url> document = shown ? Url::parse(*shown) : std::nullopt;
    // Without a document, or with an address that does not parse, the screen's own address stands
    // in.
    const Url page = document ? *document : screen_.currentUri();
    auto control = std::make_shared<FillRunControl>();
    control->onProgress = [this](int done, int total) {
        progress_ = {done, total};
        screen_.redraw();
    };
    // Nothing is awaited between the last test of run_ and this line, so two presses cannot both
    // get through.
    run_ = control;
    progress_.reset();
    auto& scope = screen_.scope();
    const TripPtr trip = resolveTrip(scope.tripsProvider().get(), scope.activeTripIdProvider().get());
    // The trip is copied, so the answers of this run stay the same if the trip is edited while it
    // goes on.
    std::optional<Trip> tripAnswers = trip ? std::optional<Trip>(*trip) : std::nullopt;
    screen_.setStatus(formatText(_("Autofilling %s..."), page.host().c_str()));
    FillRunResult result;
    {
        // However the run ends, the next one may start and nothing reports to this one.
        struct EndOfRun {
            AutofillCommand& command;
            ~EndOfRun() {
                // The callback captures this command, and others may still hold the control, so it
                // is cut off before run_ lets go. The destructor also runs when the engine throws.
                command.run_->onProgress = nullptr;
                command.run_.reset();
                command.progress_.reset();
            }
        } endOfRun{*this};
        AutofillEngine engine;
        result = co_await engine.fill(controller, screen_.debugEnabled(), *profile, page, control,
                                      std::move(tripAnswers));
    }
    // run_ is already empty here; the local control still knows whether a stop was asked for.
    if (!result.refusal && result.successCount() > 0 && onFilled)
        onFilled(profile->id, page.text(), !control->stopRequested() && result.failCount() == 0);
    if (result.refusal) {
        screen_.setStatus(*result.refusal);
        if (BrowserView* v = screen_.view()) v->showToast(*result.refusal);
        co_return;
    }
    const int filled = result.successCount(), failed = result.failCount();
    // Translators: the site ("TDAC", "TM30"), the fields filled, the fields left.
    screen_.setStatus(
        control->stopRequested()
            ? formatText(_("Autofill %s stopped: %d ok, %d not filled"), result.site.c_str(), filled, failed)
            : formatText(_("Autofill %s: %d ok, %d failed"), result.site.c_str(), filled, failed));
    BrowserView* v = screen_.view();
    if (!v) co_return;
    // Translators: the fields filled, the fields not found; the plural follows the first.
    v->showToast(formatText(ngettext("Filled %d field(s), %d missing.", "Filled %d field(s), %d missing.", filled),
                            filled, failed));
    if (!screen_.debugEnabled()) co_return;
    const std::string log = AutofillDebugLog::text(result);
    for (const auto& line : AutofillDebugLog::reportLines(log)) std::cout << line << '\n';
    std::cout.flush();
    // Waits until the panel is closed. The run itself ended above, so this wait does not hold up
    // another fill.
    co_await v->showBottomPanel(_("Autofill Debug Log"), log);
}

}  // namespace pelmora
