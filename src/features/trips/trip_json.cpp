/*
 * Converts a trip to a JSON object and back, driven by two tables that pair a key with a pointer
 * to the Trip member it stands for. Both directions walk the same tables, so a member added to
 * Trip is neither written nor accepted until it has a row here.
 */
#include "features/trips/trip_json.h"

#include <utility>

namespace pelmora {
namespace {

using TextField = std::string Trip::*;
using ListField = std::vector<std::string> Trip::*;

// Field order is the JSON order.
const std::pair<const char*, TextField> kTextFields[] = {
    {"id", &Trip::id},
    {"name", &Trip::name},
    {"arrivalDate", &Trip::arrivalDate},
    {"departureDate", &Trip::departureDate},
    {"countryBoarded", &Trip::countryBoarded},
    {"purpose", &Trip::purpose},
    {"travelMode", &Trip::travelMode},
    {"transportMode", &Trip::transportMode},
    {"flightNo", &Trip::flightNo},
    {"accommodationType", &Trip::accommodationType},
    {"province", &Trip::province},
    {"district", &Trip::district},
    {"subDistrict", &Trip::subDistrict},
    {"postCode", &Trip::postCode},
    {"address", &Trip::address},
};
// Lists need their own table because their member pointers have a different type.
const std::pair<const char*, ListField> kListFields[] = {
    {"recentCountries", &Trip::recentCountries},
    {"travellers", &Trip::travellers},
};

}  // namespace

nlohmann::ordered_json tripToJson(const Trip& trip) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // ordered_json keeps keys in the order of insertion, so the texts come first and the two lists
    // last.
    for (const auto& [key, field] : kTextFields) j[key] = trip.*field;
    for (const auto& [key, field] : kListFields) j[key] = trip.*field;
    return j;
}

Trip tripFromJson(const nlohmann::json& j) {
    // The field name is empty because the whole value is at fault, not one key.
    if (!j.is_object()) throw TripJsonError("", "a trip must be a JSON object");
    Trip trip;
    // Walking the input's keys, not the tables, is what brings unknown keys to light.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        bool known = false;
        for (const auto& [key, field] : kTextFields) {
            if (k != key) continue;
            // A null is not a string, so a null name throws, while a missing one leaves the member
            // empty.
            if (!v.is_string()) throw TripJsonError(k, "trip field " + k + " must be text");
            trip.*field = v.get<std::string>();
            known = true;
        }
        for (const auto& [key, field] : kListFields) {
            if (k != key) continue;
            if (!v.is_array()) throw TripJsonError(k, "trip field " + k + " must be a list of text");
            std::vector<std::string> items;
            for (const auto& item : v) {
                if (!item.is_string()) throw TripJsonError(k, "trip field " + k + " must be a list of text");
                items.push_back(item.get<std::string>());
            }
            trip.*field = std::move(items);
            known = true;
        }
        if (!known) throw TripJsonError(k, "unknown trip field " + k);
    }
    return trip;
}

}  // namespace pelmora
