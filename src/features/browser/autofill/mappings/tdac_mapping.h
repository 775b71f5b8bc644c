#pragma once
#include <nlohmann/json.hpp>

#include "features/profiles/profile.h"

namespace pelmora {

// The TDAC form's value map and its selector and label tables, in the order the
// fill script receives them.
class TdacFieldMapping {
public:
    static nlohmann::ordered_json values(const PassportProfile& profile);
    // Further texts that name the nationality's and the residence's entry in a country list.
    static nlohmann::ordered_json choices(const PassportProfile& profile);
    static const nlohmann::ordered_json& selectors();
    static const nlohmann::ordered_json& labels();
};

}  // namespace pelmora
