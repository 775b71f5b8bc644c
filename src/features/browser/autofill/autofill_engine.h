#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/task.h"
#include "core/url.h"
#include "features/browser/autofill/autofill_models.h"
#include "features/browser/autofill/fill_run_control.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"
#include "platform/web_view.h"

namespace pelmora {

inline constexpr std::string_view kTdacFillScriptPath = "src/features/browser/autofill/scripts/tdac_fill.js";
inline constexpr std::string_view kTm30FillScriptPath = "src/features/browser/autofill/scripts/tm30_fill.js";
// The one row a fill script returns when the page's own location is not the official site.
inline constexpr std::string_view kRefusedKey = "_refused";

// Fills the form of the page the web view shows from a profile, only on the form's official
// site (the result carries the refusal otherwise). Holds no state; made afresh for each run.
class AutofillEngine {
public:
    // `control`, when given, receives the run's progress and may stop it between two fields.
    // `trip`, when given, fills the travel and accommodation answers of the forms that ask them.
    Task<FillRunResult> fill(std::shared_ptr<WebViewController> controller, bool debug, PassportProfile profile,
                             Url pageUrl, std::shared_ptr<FillRunControl> control = nullptr,
                             std::optional<Trip> trip = std::nullopt);

private:
    // The one procedure of every form: the form's script with its input, in the page.
    Task<FillRunResult> _fillForm(std::shared_ptr<WebViewController> controller, SupportedSite site,
                                  PassportProfile profile, std::optional<Trip> trip, bool debug);

    std::shared_ptr<FillRunControl> control_;
};

}  // namespace pelmora
