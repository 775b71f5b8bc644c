#pragma once
// Thailand admits a passport that is valid for six more months on arrival.
#include <chrono>
#include <optional>
#include <string>

#include "features/profiles/profile.h"

namespace pelmora {

inline constexpr int kThaiValidityMonths = 6;

struct ValidityWarning {
    std::string expiry;  // "YYYY-MM-DD", as stored
    long daysLeft = 0;   // negative once expired

    // One line for a profile row and the browser's status row.
    std::string line() const;
    // What Autofill asks before it fills with this passport.
    std::string question() const;
};

// A warning when the passport expires within six months of `today` (or has expired); nothing
// for a later or unreadable expiry.
std::optional<ValidityWarning> passportValidityWarning(const PassportProfile& profile,
                                                       std::chrono::year_month_day today);

}  // namespace pelmora
