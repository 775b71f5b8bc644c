#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pelmora {

// At most this many travellers go in one group submission of the arrival card.
inline constexpr std::size_t kMaxTravellers = 10;
// The arrival card is taken only this many days before the arrival.
inline constexpr long kArrivalCardDaysAhead = 3;

// One journey into Thailand for a group: the travel and accommodation answers the arrival card
// asks once for everyone, and who travels. Immutable once made, as profiles are.
struct Trip {
    std::string id;
    std::string name;
    // Travel
    std::string arrivalDate;     // "YYYY-MM-DD"
    std::string departureDate;   // empty when not known yet
    std::string countryBoarded;  // ICAO code
    std::string purpose;         // "HOLIDAY", "BUSINESS", … as the form lists it
    std::string travelMode;      // "AIR", "LAND" or "SEA"
    std::string transportMode;   // "COMMERCIAL FLIGHT", "BUS", …
    std::string flightNo;        // flight or vehicle number
    // Accommodation
    std::string accommodationType;  // "HOTEL", "FRIEND'S HOUSE", …
    std::string province;
    std::string district;
    std::string subDistrict;
    std::string postCode;
    std::string address;
    // ICAO codes of the countries stayed in during the 14 days before arrival.
    std::vector<std::string> recentCountries;
    // Profile ids, in the order the group is filled.
    std::vector<std::string> travellers;
};

using TripPtr = std::shared_ptr<const Trip>;
using TripList = std::shared_ptr<const std::vector<TripPtr>>;

inline const std::vector<std::string>& travelModes() {
    static const std::vector<std::string> modes{"AIR", "LAND", "SEA"};
    return modes;
}

}  // namespace pelmora
