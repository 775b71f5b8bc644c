#pragma once
#include <optional>
#include <string>

#include "core/url.h"
#include "features/browser/autofill/autofill_models.h"

namespace pelmora {

// A page that reads like one of the official forms' but is not theirs.
struct SiteWarning {
    std::string message;      // "This is not the official site. The official … is free: open HOST"
    std::string officialUrl;  // where the button in the warning bar goes
    bool operator==(const SiteWarning&) const = default;
};

// Autofill types passport data into forms: it may do so only on the official host of the
// form, over https. Fee-charging look-alike sites are warned about.
class OfficialSiteGuard {
public:
    // The host a form's fill script may run on; empty for sites without a fill script.
    static std::string officialHost(SupportedSite site);
    // The warning for a look-alike of an official form; nothing for other pages.
    static std::optional<SiteWarning> lookAlike(const Url& page);
    // Why a fill of `site` must not run on the document at `page` (nothing known: no
    // document); nothing when it may.
    static std::optional<std::string> refusal(SupportedSite site, const std::optional<Url>& page);
};

}  // namespace pelmora
