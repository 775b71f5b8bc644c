#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "features/trips/trip.h"

namespace pelmora {

// A trip as a JSON object keyed by the Trip field names, in field order.
nlohmann::ordered_json tripToJson(const Trip& trip);

// A trip from a JSON object keyed by the Trip field names; absent fields stay empty. Throws
// TripJsonError, naming the field, for unknown keys or wrong types.
Trip tripFromJson(const nlohmann::json& j);

class TripJsonError : public std::invalid_argument {
public:
    TripJsonError(std::string field, const std::string& message)
        : std::invalid_argument(message), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

}  // namespace pelmora
