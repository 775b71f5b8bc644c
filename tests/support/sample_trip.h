#pragma once
// The group that the trip tests, the whole-card web tests and the fill benchmark share: three
// travellers of three nationalities and their trip to Bangkok, with every travel and
// accommodation answer the TDAC fixture page can take.
#include <memory>
#include <string>
#include <vector>

#include "features/profiles/profile.h"
#include "features/trips/trip.h"

namespace pelmora::test {

inline std::shared_ptr<const std::vector<std::string>> phones(std::vector<std::string> numbers) {
    return std::make_shared<const std::vector<std::string>>(std::move(numbers));
}

// The seed profile with what the whole card asks besides the passport.
inline PassportProfile chineseTraveller() {
    PassportProfile p = seedProfile();
    p.occupation = "ACCOUNTANT";
    p.email = "mariven.k@example.cn";
    p.cityOfResidence = "SHANGHAI";
    p.phoneNumbers = phones({"+86 138 0013 8000"});
    return p;
}

// Two given names, and a country of residence other than the passport's.
inline PassportProfile britishTraveller() {
    PassportProfile p;
    p.id = "gb-1";
    p.passportNo = "533401872";
    p.issuingCountry = "GBR";
    p.nationality = "BRITISH";
    p.firstName = "OLIVER JAMES";
    p.lastName = "HARGREAVE";
    p.gender = "Male";
    p.dateOfBirth = "1985-11-04";
    p.countryOfResidence = "SGP";
    p.cityOfResidence = "SINGAPORE";
    p.occupation = "ENGINEER";
    p.email = "o.hargreave@example.co.uk";
    p.phoneNumbers = phones({"+44 7700 900123"});
    return p;
}

// No e-mail, no city and a number without a code: those keys are left out, not failed.
inline PassportProfile japaneseTraveller() {
    PassportProfile p;
    p.id = "jp-1";
    p.passportNo = "TR7730215";
    p.issuingCountry = "JPN";
    p.nationality = "JAPANESE";
    p.firstName = "HARUKA";
    p.lastName = "MORISAWA";
    p.gender = "Female";
    p.dateOfBirth = "2001-07-09";
    p.occupation = "STUDENT";
    p.phoneNumbers = phones({"0901234567"});
    return p;
}

inline Trip bangkokTrip() {
    Trip t;
    t.id = "trip-1";
    t.name = "Bangkok";
    t.arrivalDate = "2026-12-17";
    t.departureDate = "2026-12-28";
    t.countryBoarded = "SGP";
    t.purpose = "HOLIDAY";
    t.travelMode = "AIR";
    t.transportMode = "COMMERCIAL FLIGHT";
    t.flightNo = "TG404";
    t.accommodationType = "HOTEL";
    t.province = "Bangkok";
    t.district = "Pathum Wan";
    t.subDistrict = "Lumphini";
    t.postCode = "10330";
    t.address = "88 Witthayu Road";
    t.recentCountries = {"SGP", "MYS"};
    t.travellers = {"seed-1", "gb-1", "jp-1"};
    return t;
}

}  // namespace pelmora::test
