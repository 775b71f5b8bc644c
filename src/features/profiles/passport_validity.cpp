#include "features/profiles/passport_validity.h"

#include "core/calendar.h"

namespace pelmora {
namespace {

// "expires on 2026-03-01 (in 76 days)"; an expired passport is said to have expired.
std::string expiryPhrase(const ValidityWarning& w) {
    auto days = [](long n) { return std::to_string(n) + (n == 1 ? " day" : " days"); };
    if (w.daysLeft < 0) return "expired on " + w.expiry + " (" + days(-w.daysLeft) + " ago)";
    if (w.daysLeft == 0) return "expires on " + w.expiry + " (today)";
    return "expires on " + w.expiry + " (in " + days(w.daysLeft) + ")";
}

}  // namespace

std::string ValidityWarning::line() const {
    return "Passport " + expiryPhrase(*this) + ": Thailand requires six months' validity";
}

std::string ValidityWarning::question() const {
    return "This passport " + expiryPhrase(*this) + ". Thailand requires six months' validity. Fill anyway?";
}

std::optional<ValidityWarning> passportValidityWarning(const PassportProfile& profile,
                                                       std::chrono::year_month_day today) {
    auto expiry = parseIsoDate(profile.dateOfExpiry);
    if (!expiry) return std::nullopt;
    if (std::chrono::sys_days(*expiry) >= std::chrono::sys_days(addMonths(today, kThaiValidityMonths)))
        return std::nullopt;
    return ValidityWarning{profile.dateOfExpiry, daysBetween(today, *expiry)};
}

}  // namespace pelmora
