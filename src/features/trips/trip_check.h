#pragma once
// What a trip must hold before it is saved, in the profile editor's style: errors keep it from
// being saved, warnings are shown and let it be saved.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "features/profiles/profile_editor_model.h"
#include "features/trips/trip.h"

namespace pelmora {

enum class TripField {
    name,
    arrivalDate,
    departureDate,
    countryBoarded,
    purpose,
    travelMode,
    transportMode,
    flightNo,
    accommodationType,
    province,
    district,
    subDistrict,
    postCode,
    address,
    recentCountries,
    travellers,
};
std::string_view tripFieldName(TripField field);

struct TripMessage {
    TripField field;
    FieldMessage::Kind kind;
    std::string text;
    bool operator==(const TripMessage&) const = default;
};

// Every message, in field order. `knownProfiles` are the ids of the stored profiles: a traveller
// whose profile is gone is an error.
std::vector<TripMessage> checkTrip(const Trip& trip, std::chrono::year_month_day today,
                                   const std::vector<std::string>& knownProfiles);
bool hasErrors(const std::vector<TripMessage>& messages);

// The trip as it is stored: texts trimmed, codes in upper case, empty and repeated
// countries left out.
Trip normalisedTrip(Trip trip);

}  // namespace pelmora
