#pragma once
#include <nlohmann/json.hpp>

#include "features/profiles/profile.h"

namespace pelmora {

// The TM30 form's value map and its selector and label tables (English, then Thai).
class Tm30FieldMapping {
public:
    static nlohmann::ordered_json values(const PassportProfile& profile);
    // Further texts that name the nationality's entry in a country list.
    static nlohmann::ordered_json choices(const PassportProfile& profile);
    static const nlohmann::ordered_json& selectors();
    static const nlohmann::ordered_json& labels();
};

}  // namespace pelmora
