#pragma once
#include <nlohmann/json.hpp>

#include "features/profiles/profile.h"

namespace pelmora {

// A profile from a JSON object keyed by the PassportProfile field names; absent
// fields stay empty. Throws std::invalid_argument for unknown keys or wrong types.
PassportProfile profileFromJson(const nlohmann::json& j);

}  // namespace pelmora
