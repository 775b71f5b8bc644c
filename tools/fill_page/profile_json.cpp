/*
 * Builds a traveller's profile from a JSON object and is strict about it: an unknown key or a
 * value of the wrong type throws std::invalid_argument naming the field. Keys that are absent
 * leave the defaults of PassportProfile, apart from the expiry date.
 */
#include "profile_json.h"

#include <stdexcept>

namespace pelmora {
namespace {

// Null is not text and throws too; the fields that may be null test for it before calling this.
std::string text(const nlohmann::json& v, const std::string& key) {
    if (!v.is_string()) throw std::invalid_argument("profile field " + key + " must be text");
    return v.get<std::string>();
}

}  // namespace

PassportProfile profileFromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("profile must be a JSON object");
    PassportProfile p;
    // Drops the default, so a file without dateOfExpiry gives an empty date and not a made-up one.
    p.dateOfExpiry.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        if (k == "id") p.id = text(v, k);
        else if (k == "passportNo") p.passportNo = text(v, k);
        else if (k == "issuingCountry") p.issuingCountry = text(v, k);
        else if (k == "nationality") p.nationality = text(v, k);
        else if (k == "firstName") p.firstName = text(v, k);
        else if (k == "lastName") p.lastName = text(v, k);
        else if (k == "gender") p.gender = text(v, k);
        else if (k == "dateOfBirth") p.dateOfBirth = text(v, k);
        else if (k == "placeOfBirth") p.placeOfBirth = v.is_null() ? std::nullopt : std::optional(text(v, k));
        else if (k == "dateOfIssue") p.dateOfIssue = v.is_null() ? std::nullopt : std::optional(text(v, k));
        else if (k == "dateOfExpiry") p.dateOfExpiry = text(v, k);
        else if (k == "phoneNumbers") {
            // One entry that is not text rejects the whole profile.
            if (!v.is_array()) throw std::invalid_argument("profile field phoneNumbers must be a list of text");
            std::vector<std::string> phones;
            for (const auto& ph : v) phones.push_back(text(ph, k));
            p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::move(phones));
        } else {
            throw std::invalid_argument("unknown profile field " + k);
        }
    }
    return p;
}

}  // namespace pelmora
