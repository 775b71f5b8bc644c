/*
 * Checks a trip draft against the rules for saving and puts trips into their stored form.
 * checkTrip first passes its argument through normalisedTrip, so the rules see the trimmed,
 * upper-cased values that a save would store. It then gathers messages rule by rule and sorts them
 * by field, and hasErrors reduces that list to the yes or no on which a save depends. Today's date
 * and the known profile ids come in as arguments, so nothing here reads the clock or the profile
 * store.
 */
#include "features/trips/trip_check.h"

#include <algorithm>
#include <regex>
#include <set>

#include "core/calendar.h"
#include "core/i18n.h"
#include "core/icao_countries.h"
#include "core/text.h"

namespace pelmora {
namespace {

using Kind = FieldMessage::Kind;

bool isCountry(const std::string& code) { return icao::byCode(code) != nullptr; }

}  // namespace

std::string_view tripFieldName(TripField field) {
    // The enum value is the index, so this order must match TripField exactly: arrivalDate is 1
    // and picks the second name. A field added to one must be added at the same place in the
    // other.
    static constexpr std::string_view kNames[] = {
        "name",       "arrivalDate",       "departureDate", "countryBoarded", "purpose",   "travelMode",
        "transportMode", "flightNo",       "accommodationType", "province",   "district",  "subDistrict",
        "postCode",   "address",           "recentCountries", "travellers"};
    return kNames[static_cast<std::size_t>(field)];
}

std::vector<TripMessage> checkTrip(const Trip& raw, std::chrono::year_month_day today,
                                   const std::vector<std::string>& knownProfiles) {
    const Trip trip = normalisedTrip(raw);
    std::vector<TripMessage> out;
    auto error = [&](TripField f, std::string text) { out.push_back({f, Kind::Error, std::move(text)}); };

    if (trip.name.empty()) error(TripField::name, _("Enter a name for the trip"));

    // Parsed once and used again for the departure rule. With today at 10 May, 9 May gives -1 day
    // and an error, 13 May gives 3 and no message, and 14 May gives 4 and the warning.
    const auto arrival = parseIsoDate(trip.arrivalDate);
    if (trip.arrivalDate.empty()) {
        error(TripField::arrivalDate, _("Enter the date of arrival"));
    } else if (!arrival) {
        error(TripField::arrivalDate, _("Enter a real date as YYYY-MM-DD"));
    } else if (daysBetween(today, *arrival) < 0) {
        error(TripField::arrivalDate, _("The date of arrival must not be in the past"));
    } else if (daysBetween(today, *arrival) > kArrivalCardDaysAhead) {
        out.push_back({TripField::arrivalDate, Kind::Warning,
                       _("The arrival card can be submitted only within 3 days before arrival")});
    }
    // An empty departure is accepted. The order rule needs a readable arrival and is skipped
    // without one; leaving on the day of arrival gives 0 days and passes.
    if (!trip.departureDate.empty()) {
        const auto departure = parseIsoDate(trip.departureDate);
        if (!departure)
            error(TripField::departureDate, _("Enter a real date as YYYY-MM-DD"));
        else if (arrival && daysBetween(*arrival, *departure) < 0)
            error(TripField::departureDate, _("The date of departure must not come before the arrival"));
    }

    if (trip.countryBoarded.empty() || !isCountry(trip.countryBoarded))
        error(TripField::countryBoarded, _("Choose a country from the list"));
    if (trip.purpose.empty()) error(TripField::purpose, _("Choose the purpose of the trip"));
    const auto& modes = travelModes();
    // An exact comparison is enough because the mode is already trimmed and upper-cased: " air "
    // arrives here as "AIR".
    if (std::find(modes.begin(), modes.end(), trip.travelMode) == modes.end())
        error(TripField::travelMode, _("Choose air, land or sea"));
    if (trip.accommodationType.empty()) error(TripField::accommodationType, _("Choose the type of accommodation"));

    static const std::regex kPostCode("[0-9]{5}");
    // regex_match must cover the whole text, so both "1033" and "103300" fail.
    if (!trip.postCode.empty() && !std::regex_match(trip.postCode, kPostCode))
        error(TripField::postCode, _("A Thai post code is 5 digits"));

    // One message covers the whole list, hence the stop at the first unknown code.
    for (const auto& c : trip.recentCountries) {
        if (!isCountry(c)) {
            error(TripField::recentCountries, _("Choose each country from the list"));
            break;
        }
    }

    if (trip.travellers.empty()) error(TripField::travellers, _("Add at least one traveller"));
    // Repeated ids count towards the size, so eleven entries with one repeat give this error and
    // the next one.
    if (trip.travellers.size() > kMaxTravellers) error(TripField::travellers, _("A group has at most 10 travellers"));
    std::set<std::string> seen;
    for (const auto& id : trip.travellers) {
        if (!seen.insert(id).second) {
            error(TripField::travellers, _("Each traveller goes in a trip once"));
            break;
        }
    }
    for (const auto& id : trip.travellers) {
        if (std::find(knownProfiles.begin(), knownProfiles.end(), id) == knownProfiles.end()) {
            error(TripField::travellers, _("A traveller's profile was removed: take it out of the trip"));
            break;
        }
    }

    // The sort must be stable: messages for one field keep the order of the rules above, and the
    // trips screen shows only the first of them.
    std::stable_sort(out.begin(), out.end(),
                     [](const TripMessage& a, const TripMessage& b) { return a.field < b.field; });
    return out;
}

bool hasErrors(const std::vector<TripMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [](const TripMessage& m) { return m.kind == Kind::Error; });
}

Trip normalisedTrip(Trip trip) {
    // The id, the travellers and the recent countries are not in these lists; the countries are
    // handled below.
    for (auto* field : {&trip.name, &trip.arrivalDate, &trip.departureDate, &trip.purpose, &trip.transportMode,
                        &trip.accommodationType, &trip.province, &trip.district, &trip.subDistrict, &trip.postCode,
                        &trip.address})
        *field = trim(*field);
    for (auto* code : {&trip.countryBoarded, &trip.travelMode, &trip.flightNo}) *code = upperUtf8(trim(*code));
    std::vector<std::string> countries;
    for (const auto& c : trip.recentCountries) {
        // Cleaning comes before the comparison, so "sgp", "MYS", "SGP " becomes SGP, MYS, with the
        // first occurrence keeping its place.
        std::string code = upperUtf8(trim(c));
        if (!code.empty() && std::find(countries.begin(), countries.end(), code) == countries.end())
            countries.push_back(std::move(code));
    }
    trip.recentCountries = std::move(countries);
    return trip;
}

}  // namespace pelmora
