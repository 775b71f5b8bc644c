/*
 * Builds the JSON tables that describe a TDAC fill from a passport profile and an optional trip.
 * The tables are joined by their key names: values() says what to enter under a key, choices()
 * adds other spellings for the country keys, and selectors() and labels() say how the field is
 * found, by CSS and by visible caption. A key renamed in one table therefore has to be renamed in
 * the others that have it. The first two are built anew on each call; the last two are parsed once
 * and then shared.
 */
#include "features/browser/autofill/mappings/tdac_mapping.h"

#include "core/text.h"
#include "features/browser/autofill/mappings/country_choices.h"
#include "features/browser/autofill/mappings/date_parts.h"
#include "features/browser/autofill/mappings/phone_parts.h"

namespace pelmora {


// The profile's keys are entered whether or not their values are empty, so an unset optional such
// as the email becomes "" and not a missing key.
nlohmann::ordered_json TdacFieldMapping::values(const PassportProfile& p, const Trip* trip) {
    const DateParts dob = DateParts::of(p.dateOfBirth);
    // The last number in the list is the one used. The empty test has to come first, because
    // back() on an empty list is undefined. Trimming matters to phoneCountryCode(), which looks
    // for "+" at the very first character.
    const std::string phone = p.phones().empty() ? std::string() : trim(p.phones().back());
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    v["familyName"] = p.lastName;
    v["firstName"] = p.firstName;
    v["middleName"] = "";
    v["passportNo"] = p.passportNo;
    v["nationality"] = p.nationality;
    // "1990-05-07" gives "1990", "05" and "07", leading zeros kept. A text that does not split
    // into three parts leaves the three keys in place with empty values.
    v["birthYear"] = dob.year;
    v["birthMonth"] = dob.month;
    v["birthDay"] = dob.day;
    v["gender"] = p.gender;
    v["residenceCountry"] = p.residence();
    v["cityOfResidence"] = p.cityOfResidence.value_or("");
    v["occupation"] = p.occupation.value_or("");
    // For "+66 81 234 5678" this is "+66"; for "+66812345678" it is empty, as no separator shows
    // where the code ends. phoneNo holds the whole trimmed text in both cases.
    v["phoneCode"] = phoneCountryCode(phone);
    v["phoneNo"] = phone;
    v["email"] = p.email.value_or("");
    if (!trip) return v;
    v["arrivalDate"] = trip->arrivalDate;
    v["countryBoarded"] = trip->countryBoarded;
    v["purpose"] = trip->purpose;
    v["travelMode"] = trip->travelMode;
    v["transportMode"] = trip->transportMode;
    v["flightNo"] = trip->flightNo;
    v["departureDate"] = trip->departureDate;
    v["accommodationType"] = trip->accommodationType;
    v["province"] = trip->province;
    v["district"] = trip->district;
    v["subDistrict"] = trip->subDistrict;
    v["postCode"] = trip->postCode;
    v["address"] = trip->address;
    v["recentCountries"] = trip->recentCountries;
    return v;
}

nlohmann::ordered_json TdacFieldMapping::choices(const PassportProfile& p, const Trip* trip) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    // A country the table does not know leaves the key here with an empty array.
    c["nationality"] = countryChoices(p.nationality);
    c["residenceCountry"] = countryChoices(p.residence());
    if (!trip) return c;
    c["countryBoarded"] = countryChoices(trip->countryBoarded);
    // One list of names for each country, in the trip's order.
    c["recentCountries"] = nlohmann::ordered_json::array();
    // An unknown country still adds its own empty array, so entry i here keeps belonging to entry
    // i of recentCountries in values().
    for (const auto& code : trip->recentCountries) c["recentCountries"].push_back(countryChoices(code));
    return c;
}

// Parsed on the first call and kept until the program ends, so callers may hold the reference; a
// mistake in the JSON shows only then, as an exception. The "i" before a closing bracket makes the
// match ignore case: name*="family" i also finds "FamilyName". Of the trip's keys only address has
// selectors here; the others, like gender, cityOfResidence and occupation, have just their
// captions in labels().
const nlohmann::ordered_json& TdacFieldMapping::selectors() {
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"({
        "familyName": ["input[name*=\"family\" i]", "input[id*=\"family\" i]",
                       "input[placeholder*='Enter - if none.' i]", "input[placeholder*=\"Family Name\" i]"],
        "firstName": ["input[name*=\"first\" i]", "input[id*=\"first\" i]", "input[placeholder*=\"First Name\" i]"],
        "middleName": ["input[name*=\"middle\" i]", "input[id*=\"middle\" i]", "input[placeholder*=\"Middle Name\" i]"],
        "passportNo": ["input[name*=\"passport\" i]", "input[placeholder*=\"Passport\" i]"],
        "nationality": ["input[name*=\"national\" i]", "[role=\"combobox\"][aria-label*=\"national\" i]"],
        "birthYear": ["input[placeholder=\"yyyy\"]", "input[name*=\"year\" i]"],
        "birthMonth": ["input[placeholder=\"mm\"]", "input[name*=\"month\" i]"],
        "birthDay": ["input[placeholder=\"dd\"]", "input[name*=\"day\" i]"],
        "phoneNo": ["input[name*=\"phone\" i]", "input[placeholder*=\"Phone\" i]"],
        "residenceCountry": ["input[name*=\"country\" i]", "input[placeholder*=\"Country\" i]"],
        "phoneCode": ["input[formcontrolname*=\"phoneCode\" i]", "input[name*=\"phoneCode\" i]",
                      "input[id*=\"phoneCode\" i]", "input[name*=\"dialCode\" i]"],
        "email": ["input[type=\"email\"]"],
        "address": ["textarea[formcontrolname*=\"address\" i]", "textarea[name*=\"address\" i]",
                    "textarea[id*=\"address\" i]"]
    })");
    return table;
}

// Has an entry for every key that values() can produce. The three birth keys share one caption, so
// the caption alone cannot tell them apart; their selectors do, by the placeholders "yyyy", "mm"
// and "dd". Where a key has several captions, they are different wordings of the same field.
const nlohmann::ordered_json& TdacFieldMapping::labels() {
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"({
        "familyName": ["Family Name"],
        "firstName": ["First Name"],
        "middleName": ["Middle Name"],
        "passportNo": ["Passport No."],
        "nationality": ["Nationality/Citizenship"],
        "birthYear": ["Date of Birth"],
        "birthMonth": ["Date of Birth"],
        "birthDay": ["Date of Birth"],
        "gender": ["Gender"],
        "residenceCountry": ["Country/Territory of Residence"],
        "cityOfResidence": ["City/State of Residence"],
        "occupation": ["Occupation"],
        "phoneCode": ["Phone Code", "Country Code"],
        "phoneNo": ["Phone No."],
        "email": ["Email", "E-mail"],
        "arrivalDate": ["Date of Arrival", "Arrival Date"],
        "countryBoarded": ["Country/Territory where you Boarded", "Boarded"],
        "purpose": ["Purpose of Travel"],
        "travelMode": ["Mode of Travel"],
        "transportMode": ["Mode of Transport"],
        "flightNo": ["Flight No./Vehicle No.", "Flight No.", "Vehicle No."],
        "departureDate": ["Date of Departure", "Departure Date"],
        "accommodationType": ["Type of Accommodation"],
        "province": ["Province"],
        "district": ["District/Area"],
        "subDistrict": ["Sub-District/Sub-Area"],
        "postCode": ["Post Code", "Postal Code"],
        "address": ["Address"],
        "recentCountries": ["Countries/Territories where you stayed", "stayed within 14 days"]
    })");
    return table;
}

}  // namespace pelmora
