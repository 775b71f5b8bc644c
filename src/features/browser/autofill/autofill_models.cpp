/*
 * Names the supported sites and sorts a run's rows into data and debug ones. The key's prefix
 * alone decides, so the counts and both filtered lists agree on what a field is.
 */
#include "features/browser/autofill/autofill_models.h"

#include <algorithm>

namespace pelmora {

std::string_view siteName(SupportedSite site) {
    switch (site) {
        case SupportedSite::tm30: return "tm30";
        case SupportedSite::tdac: return "tdac";
        case SupportedSite::genericVisa: return "genericVisa";
        case SupportedSite::mdac: return "mdac";
        case SupportedSite::sgac: return "sgac";
        case SupportedSite::unknown: break;
    }
    // Reached by unknown, and by a value outside the enum, so there is a name for either.
    return "unknown";
}

std::string siteText(SupportedSite site) { return "SupportedSite." + std::string(siteName(site)); }

// Searching backwards from position 0 can match only at the start: "_debug:3" is a debug row,
// "my_debug" is not.
bool FillFieldResult::isDebug() const { return key.rfind("_debug", 0) == 0; }

std::vector<FillFieldResult> FillRunResult::dataResults() const {
    std::vector<FillFieldResult> out;
    std::copy_if(results.begin(), results.end(), std::back_inserter(out), [](auto& r) { return !r.isDebug(); });
    return out;
}

std::vector<FillFieldResult> FillRunResult::debugResults() const {
    std::vector<FillFieldResult> out;
    std::copy_if(results.begin(), results.end(), std::back_inserter(out), [](auto& r) { return r.isDebug(); });
    return out;
}

// With rows name (ok), email (not ok) and "_debug:1" (ok), this gives 1 and failCount gives 1.
int FillRunResult::successCount() const {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [](auto& r) { return !r.isDebug() && r.ok; }));
}

int FillRunResult::failCount() const {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [](auto& r) { return !r.isDebug() && !r.ok; }));
}

}  // namespace pelmora
