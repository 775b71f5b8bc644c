/*
 * Decides whether a passport's expiry falls short of six months from a given day, and words the
 * result. passportValidityWarning() builds the warning with the stored date and a signed day
 * count; line() and question() then choose between expired, today and still to come by the sign of
 * that count.
 */
#include "features/profiles/passport_validity.h"

#include "core/calendar.h"
#include "core/i18n.h"

namespace pelmora {

// Whole sentences, each with its own plural, so that every language can order them its way:
// "Passport expires on 2026-03-01 (in 76 days): …"; an expired passport is said to have expired.
std::string ValidityWarning::line() const {
    const char* date = expiry.c_str();
    // ngettext and %lu take an unsigned count, so the sign is dropped here and the branches below
    // express it in words: -3 becomes "3 days ago".
    const unsigned long days = static_cast<unsigned long>(daysLeft < 0 ? -daysLeft : daysLeft);
    if (daysLeft < 0)
        return formatText(
            ngettext("Passport expired on %s (%lu day ago): Thailand requires six months' validity",
                     "Passport expired on %s (%lu days ago): Thailand requires six months' validity", days),
            date, days);
    if (daysLeft == 0)
        return formatText(_("Passport expires on %s (today): Thailand requires six months' validity"), date);
    return formatText(ngettext("Passport expires on %s (in %lu day): Thailand requires six months' validity",
                               "Passport expires on %s (in %lu days): Thailand requires six months' validity", days),
                      date, days);
}

std::string ValidityWarning::question() const {
    const char* date = expiry.c_str();
    const unsigned long days = static_cast<unsigned long>(daysLeft < 0 ? -daysLeft : daysLeft);
    if (daysLeft < 0)
        return formatText(
            ngettext("This passport expired on %s (%lu day ago). Thailand requires six months' validity. Fill anyway?",
                     "This passport expired on %s (%lu days ago). Thailand requires six months' validity. Fill anyway?",
                     days),
            date, days);
    if (daysLeft == 0)
        return formatText(
            _("This passport expires on %s (today). Thailand requires six months' validity. Fill anyway?"), date);
    return formatText(
        ngettext("This passport expires on %s (in %lu day). Thailand requires six months' validity. Fill anyway?",
                 "This passport expires on %s (in %lu days). Thailand requires six months' validity. Fill anyway?",
                 days),
        date, days);
}

// An empty or unreadable expiry gives no warning, so a caller cannot take nullopt as proof of
// validity.
std::optional<ValidityWarning> passportValidityWarning(const PassportProfile& profile,
                                                       std::chrono::year_month_day today) {
    auto expiry = parseIsoDate(profile.dateOfExpiry);
    if (!expiry) return std::nullopt;
    // The limit day itself passes. With today 2026-01-15 the limit is 2026-07-15: an expiry on
    // that day gives nothing, while 2026-07-14 gives a warning with daysLeft 180.
    if (std::chrono::sys_days(*expiry) >= std::chrono::sys_days(addMonths(today, kThaiValidityMonths)))
        return std::nullopt;
    return ValidityWarning{profile.dateOfExpiry, daysBetween(today, *expiry)};
}

}  // namespace pelmora
