/*
 * Maps a field name given as text to the matching member of a passport profile, so that
 * table-driven tests can compare fields by name.
 */
#pragma once
// A profile's field by its name, as readings and the passport command name them.
#include <stdexcept>
#include <string>

#include "features/profiles/profile.h"

namespace pelmora::test {

inline std::string profileField(const PassportProfile& p, const std::string& field) {
    if (field == "passportNo") return p.passportNo;
    if (field == "lastName") return p.lastName;
    if (field == "firstName") return p.firstName;
    if (field == "nationality") return p.nationality;
    if (field == "issuingCountry") return p.issuingCountry;
    if (field == "gender") return p.gender;
    if (field == "dateOfBirth") return p.dateOfBirth;
    if (field == "dateOfExpiry") return p.dateOfExpiry;
    // An absent optional reads as an empty string, the same as one that is present but empty.
    if (field == "placeOfBirth") return p.placeOfBirth.value_or("");
    if (field == "dateOfIssue") return p.dateOfIssue.value_or("");
    // A misspelt name stops the test here.
    throw std::invalid_argument("no profile field " + field);
}

}  // namespace pelmora::test
