/*
 * Converts a PassportProfile to and from JSON. Writing sets the fields in a fixed order, while
 * reading walks whatever keys the object has and picks the field by name, so input order does not
 * matter and a missing key is no error. Each direction spells out the keys itself: a new field
 * added only to the writer would make the reader reject that output as an unknown field.
 */
#include "features/profiles/profile_json.h"

#include <algorithm>

namespace pelmora {
namespace {

// Rejects instead of converting: a number such as 12, or a null, throws with the key attached so
// that the caller can name the field.
std::string text(const nlohmann::json& v, const std::string& key) {
    if (!v.is_string()) throw ProfileJsonError(key, "profile field " + key + " must be text");
    return v.get<std::string>();
}

// Null reads the same as an absent key, but an empty string stays a present, empty value.
std::optional<std::string> optionalText(const nlohmann::json& v, const std::string& key) {
    if (v.is_null()) return std::nullopt;
    return text(v, key);
}

// Both branches are built as ordered_json because the conditional operator needs one common type.
nlohmann::ordered_json orNull(const std::optional<std::string>& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json profileToJson(const PassportProfile& p) {
    nlohmann::ordered_json j;
    j["id"] = p.id;
    j["passportNo"] = p.passportNo;
    j["issuingCountry"] = p.issuingCountry;
    j["nationality"] = p.nationality;
    j["firstName"] = p.firstName;
    j["lastName"] = p.lastName;
    j["gender"] = p.gender;
    j["dateOfBirth"] = p.dateOfBirth;
    j["placeOfBirth"] = orNull(p.placeOfBirth);
    j["dateOfIssue"] = orNull(p.dateOfIssue);
    j["dateOfExpiry"] = p.dateOfExpiry;
    j["phoneNumbers"] = p.phones();
    j["countryOfResidence"] = orNull(p.countryOfResidence);
    j["cityOfResidence"] = orNull(p.cityOfResidence);
    j["occupation"] = orNull(p.occupation);
    j["email"] = orNull(p.email);
    return j;
}

// Fills a local record, so a throw half-way leaves the caller with no partial profile. Required
// fields are not checked here.
PassportProfile profileFromJson(const nlohmann::json& j, std::initializer_list<std::string_view> ignored) {
    if (!j.is_object()) throw ProfileJsonError("", "profile must be a JSON object");
    PassportProfile p;
    // Drops any expiry a new PassportProfile starts with, so that an absent key reads as empty and
    // a store can tell that none was given.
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
        else if (k == "placeOfBirth") p.placeOfBirth = optionalText(v, k);
        else if (k == "dateOfIssue") p.dateOfIssue = optionalText(v, k);
        else if (k == "dateOfExpiry") p.dateOfExpiry = text(v, k);
        else if (k == "countryOfResidence") p.countryOfResidence = optionalText(v, k);
        else if (k == "cityOfResidence") p.cityOfResidence = optionalText(v, k);
        else if (k == "occupation") p.occupation = optionalText(v, k);
        else if (k == "email") p.email = optionalText(v, k);
        else if (k == "phoneNumbers") {
            // Null is refused here, unlike for the optional text fields; an empty list is
            // accepted.
            if (!v.is_array()) throw ProfileJsonError(k, "profile field phoneNumbers must be a list of text");
            std::vector<std::string> phones;
            // One element that is not text rejects the whole profile.
            for (const auto& ph : v) phones.push_back(text(ph, k));
            p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::move(phones));
        } else if (std::find(ignored.begin(), ignored.end(), k) == ignored.end()) {
            throw ProfileJsonError(k, "unknown profile field " + k);
        }
    }
    return p;
}

}  // namespace pelmora
