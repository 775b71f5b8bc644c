#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "features/profiles/profile.h"

namespace pelmora {

// A profile as a JSON object keyed by the PassportProfile field names, in field order;
// absent optional fields are null.
nlohmann::ordered_json profileToJson(const PassportProfile& p);

// A profile from a JSON object keyed by the PassportProfile field names; absent fields stay
// empty (also dateOfExpiry). Keys in `ignored` are skipped. Throws ProfileJsonError, naming
// the field, for unknown keys or wrong types.
PassportProfile profileFromJson(const nlohmann::json& j, std::initializer_list<std::string_view> ignored = {});

class ProfileJsonError : public std::invalid_argument {
public:
    ProfileJsonError(std::string field, const std::string& message)
        : std::invalid_argument(message), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

}  // namespace pelmora
