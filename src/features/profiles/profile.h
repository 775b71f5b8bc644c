#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

inline constexpr const char* kFixedDateOfExpiry = "2035-04-07";

// One traveller's passport data and collected phone numbers. Immutable once made.
struct PassportProfile {
    std::string id;
    std::string passportNo;
    std::string issuingCountry;
    std::string nationality;
    std::string firstName;
    std::string lastName;
    std::string gender;
    std::string dateOfBirth;
    std::optional<std::string> placeOfBirth;
    std::optional<std::string> dateOfIssue;
    std::string dateOfExpiry = kFixedDateOfExpiry;
    std::shared_ptr<const std::vector<std::string>> phoneNumbers =
        std::make_shared<const std::vector<std::string>>();
    // Absent in records made before it existed and in passports, which do not print it.
    std::optional<std::string> countryOfResidence;
    // Asked by the arrival cards, not printed in a passport: absent until the traveller gives them.
    std::optional<std::string> cityOfResidence;
    std::optional<std::string> occupation;
    std::optional<std::string> email;

    // "KT5092714 • MARIVEN KESSLOW"
    std::string displayName() const { return passportNo + " \u2022 " + firstName + " " + lastName; }
    const std::vector<std::string>& phones() const { return *phoneNumbers; }
    // What readers use: the stored country of residence, else the nationality.
    const std::string& residence() const { return countryOfResidence ? *countryOfResidence : nationality; }
};

using ProfilePtr = std::shared_ptr<const PassportProfile>;
using ProfileList = std::shared_ptr<const std::vector<ProfilePtr>>;

PassportProfile seedProfile();

}  // namespace pelmora
