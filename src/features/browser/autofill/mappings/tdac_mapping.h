#pragma once
#include <nlohmann/json.hpp>

#include "features/profiles/profile.h"
#include "features/trips/trip.h"

namespace pelmora {

// The TDAC form's value map and its selector and label tables, in the order the
// fill script receives them.
class TdacFieldMapping {
public:
    // The travel and accommodation keys come from `trip`; without one they are left out.
    static nlohmann::ordered_json values(const PassportProfile& profile, const Trip* trip = nullptr);
    // Further texts that name a country's entry in a country list (nationality, residence,
    // where the trip was boarded).
    static nlohmann::ordered_json choices(const PassportProfile& profile, const Trip* trip = nullptr);
    static const nlohmann::ordered_json& selectors();
    static const nlohmann::ordered_json& labels();
};

}  // namespace pelmora
