#pragma once
#include <nlohmann/json.hpp>

#include "features/profiles/profile.h"
#include "features/trips/trip.h"

namespace pelmora {

// The Malaysia Digital Arrival Card's value map and its selector and label tables, in the shape
// of TDAC's: the keys in "order" are filled in that order by the same script.
class MdacFieldMapping {
public:
    static nlohmann::ordered_json values(const PassportProfile& profile, const Trip* trip = nullptr);
    static nlohmann::ordered_json choices(const PassportProfile& profile, const Trip* trip = nullptr);
    static const nlohmann::ordered_json& selectors();
    static const nlohmann::ordered_json& labels();
    static const nlohmann::ordered_json& order();
};

// The SG Arrival Card's, the same way.
class SgacFieldMapping {
public:
    static nlohmann::ordered_json values(const PassportProfile& profile, const Trip* trip = nullptr);
    static nlohmann::ordered_json choices(const PassportProfile& profile, const Trip* trip = nullptr);
    static const nlohmann::ordered_json& selectors();
    static const nlohmann::ordered_json& labels();
    static const nlohmann::ordered_json& order();
};

}  // namespace pelmora
