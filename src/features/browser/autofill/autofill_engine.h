#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/task.h"
#include "core/url.h"
#include "features/browser/autofill/autofill_models.h"
#include "features/profiles/profile.h"
#include "platform/web_view.h"

namespace pelmora {

inline constexpr std::string_view kTdacFillScriptPath = "src/features/browser/autofill/scripts/tdac_fill.js";
inline constexpr std::string_view kTm30FillScriptPath = "src/features/browser/autofill/scripts/tm30_fill.js";

// Fills the form of the page the web view shows from a profile. Holds no state;
// made afresh for each run.
class AutofillEngine {
public:
    Task<FillRunResult> fill(std::shared_ptr<WebViewController> controller, bool debug, PassportProfile profile,
                             Url pageUrl);

private:
    Task<FillRunResult> _fillTdac(std::shared_ptr<WebViewController> controller, PassportProfile profile, bool debug);
    Task<FillRunResult> _fillTm30(std::shared_ptr<WebViewController> controller, PassportProfile profile, bool debug);
    static Task<FillRunResult> runScript(std::shared_ptr<WebViewController> controller, std::string site,
                                         nlohmann::ordered_json input, std::string_view body, bool debug);
};

}  // namespace pelmora
