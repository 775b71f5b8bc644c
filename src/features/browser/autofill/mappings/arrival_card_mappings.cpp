/*
 * Maps a profile and an optional trip to the Malaysian and Singaporean arrival cards. Both share
 * one set of values, choices and fill order, and differ in their selector and label tables and in
 * the keys Singapore drops. The same key ties a value to its selectors, labels, choices and place
 * in the order, so a renamed key must change in all of them.
 */
#include "features/browser/autofill/mappings/arrival_card_mappings.h"

#include "core/text.h"
#include "features/browser/autofill/mappings/country_choices.h"
#include "features/browser/autofill/mappings/phone_parts.h"

namespace pelmora {
namespace {

// What both cards ask, under the keys the fill script knows; a key without a value is skipped.
nlohmann::ordered_json commonValues(const PassportProfile& p, const Trip* trip) {
    // The last phone of the list is used; without phones the text is empty and so are the values
    // taken from it.
    const std::string phone = p.phones().empty() ? std::string() : trim(p.phones().back());
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    // Given names first, as the passport's holder line reads.
    v["fullName"] = trim(p.firstName + " " + p.lastName);
    v["passportNo"] = p.passportNo;
    v["nationality"] = p.nationality;
    v["dateOfBirth"] = p.dateOfBirth;
    v["gender"] = p.gender;
    v["passportExpiry"] = p.dateOfExpiry;
    // A missing email becomes an empty text, which falls under the skipping of keys without a
    // value.
    v["email"] = p.email.value_or("");
    // Derived from the same trimmed text that phoneNo carries whole.
    v["phoneCode"] = phoneCountryCode(phone);
    v["phoneNo"] = phone;
    // Without a trip the travel and accommodation keys are absent, though the order and the tables
    // still list them.
    if (!trip) return v;
    v["arrivalDate"] = trip->arrivalDate;
    v["departureDate"] = trip->departureDate;
    v["travelMode"] = trip->travelMode;
    v["flightNo"] = trip->flightNo;
    v["countryBoarded"] = trip->countryBoarded;
    v["accommodationType"] = trip->accommodationType;
    v["address"] = trip->address;
    v["province"] = trip->province;
    v["district"] = trip->district;
    v["postCode"] = trip->postCode;
    return v;
}

// Gives further texts for the two country answers, so an entry can be matched by more than the
// stored value. The boarding country comes from the trip, hence the null check.
nlohmann::ordered_json commonChoices(const PassportProfile& p, const Trip* trip) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    c["nationality"] = countryChoices(p.nationality);
    if (trip) c["countryBoarded"] = countryChoices(trip->countryBoarded);
    return c;
}

// One list serves both cards, so it names province and district even though Singapore's values
// lack them. It is parsed during static initialization, where a syntax error would end the program
// before main; the tables below are parsed at their first use instead.
const nlohmann::ordered_json kOrder = nlohmann::ordered_json::parse(R"([
    "fullName", "passportNo", "nationality", "dateOfBirth", "gender", "passportExpiry", "email", "phoneCode",
    "phoneNo", "arrivalDate", "departureDate", "travelMode", "flightNo", "countryBoarded", "accommodationType",
    "address", "province", "district", "postCode"])");

}  // namespace

// Malaysia takes the common set unchanged, state and city included.
nlohmann::ordered_json MdacFieldMapping::values(const PassportProfile& p, const Trip* trip) {
    return commonValues(p, trip);
}
nlohmann::ordered_json MdacFieldMapping::choices(const PassportProfile& p, const Trip* trip) {
    return commonChoices(p, trip);
}
// The engine passes on the address of this list, so it has to be a lasting object and not a
// temporary.
const nlohmann::ordered_json& MdacFieldMapping::order() { return kOrder; }

// Gender is the one key of the order without a selector here; it appears only in the label table.
// Each entry is an array, so a key can hold several selectors.
const nlohmann::ordered_json& MdacFieldMapping::selectors() {
    // Parsed once, at the first call. The backslashes reach the JSON parser as they stand, which
    // turns \" into the plain quotes of the selector.
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"json({
        "fullName": ["input[name=\"name\"]"],
        "passportNo": ["input[name=\"passNo\"]"],
        "nationality": ["select[name=\"nationality\"]"],
        "dateOfBirth": ["input[name=\"dob\"]"],
        "passportExpiry": ["input[name=\"passExpDte\"]"],
        "email": ["input[name=\"email\"]"],
        "phoneCode": ["select[name=\"region\"]"],
        "phoneNo": ["input[name=\"mobile\"]"],
        "arrivalDate": ["input[name=\"arrDt\"]"],
        "departureDate": ["input[name=\"depDt\"]"],
        "travelMode": ["select[name=\"trvlMode\"]"],
        "flightNo": ["input[name=\"vesselNm\"]"],
        "countryBoarded": ["select[name=\"embark\"]"],
        "accommodationType": ["select[name=\"accommodationStay\"]"],
        "address": ["input[name=\"accommodationAddress1\"]"],
        "province": ["select[name=\"accommodationState\"]"],
        "district": ["select[name=\"accommodationCity\"]"],
        "postCode": ["input[name=\"accommodationPostcode\"]"]
    })json");
    return table;
}

// Covers all the keys of the order, gender included, with the wording shown on the card.
const nlohmann::ordered_json& MdacFieldMapping::labels() {
    // The json delimiter is needed here: the address label contains a closing parenthesis followed
    // by a quote, which would end a plain raw string early.
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"json({
        "fullName": ["Name"],
        "passportNo": ["Passport No."],
        "nationality": ["Nationality/Citizenship"],
        "dateOfBirth": ["Date of Birth"],
        "gender": ["Sex"],
        "passportExpiry": ["Date of Passport Expiry"],
        "email": ["Email"],
        "phoneCode": ["Country/Region Code"],
        "phoneNo": ["Mobile No."],
        "arrivalDate": ["Date of Arrival"],
        "departureDate": ["Date of Departure"],
        "travelMode": ["Mode of Travel"],
        "flightNo": ["Flight/Vessel/Transportation No."],
        "countryBoarded": ["Last Port of Embarkation"],
        "accommodationType": ["Accommodation of Stay"],
        "address": ["Address (In Malaysia)"],
        "province": ["State"],
        "district": ["City"],
        "postCode": ["Postcode"]
    })json");
    return table;
}

// Works on its own copy of the common values, so Malaysia's are untouched.
nlohmann::ordered_json SgacFieldMapping::values(const PassportProfile& p, const Trip* trip) {
    auto v = commonValues(p, trip);
    // Singapore asks a street address and postal code, no state or city.
    v.erase("province");
    // Erasing a key that is absent does nothing, so this also holds without a trip.
    v.erase("district");
    return v;
}
nlohmann::ordered_json SgacFieldMapping::choices(const PassportProfile& p, const Trip* trip) {
    return commonChoices(p, trip);
}
const nlohmann::ordered_json& SgacFieldMapping::order() { return kOrder; }

// Gender and travelMode have no selector and appear only among the labels; province and district
// are in neither table, matching the values dropped above. Nationality and the dial code are
// inputs here, where the Malaysian card has select elements.
const nlohmann::ordered_json& SgacFieldMapping::selectors() {
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"json({
        "fullName": ["input[name=\"fullName\"]"],
        "passportNo": ["input[name=\"passportNumber\"]"],
        "nationality": ["input[name=\"nationality\"]"],
        "dateOfBirth": ["input[name=\"dateOfBirth\"]"],
        "passportExpiry": ["input[name=\"passportExpiry\"]"],
        "email": ["input[type=\"email\"]"],
        "phoneCode": ["input[name=\"dialCode\"]"],
        "phoneNo": ["input[name=\"mobile\"]"],
        "arrivalDate": ["input[name=\"arrivalDate\"]"],
        "departureDate": ["input[name=\"departureDate\"]"],
        "flightNo": ["input[name=\"flightNumber\"]"],
        "countryBoarded": ["select[name=\"lastPort\"]"],
        "accommodationType": ["select[name=\"accommodation\"]"],
        "address": ["input[name=\"address\"]"],
        "postCode": ["input[name=\"postalCode\"]"]
    })json");
    return table;
}

// A key added to Singapore's values needs an entry here or among the selectors, and a place in the
// shared order.
const nlohmann::ordered_json& SgacFieldMapping::labels() {
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"json({
        "fullName": ["Full Name as in Passport"],
        "passportNo": ["Passport Number"],
        "nationality": ["Nationality/Citizenship"],
        "dateOfBirth": ["Date of Birth"],
        "gender": ["Sex"],
        "passportExpiry": ["Date of Passport Expiry"],
        "email": ["Email Address"],
        "phoneCode": ["Country Code"],
        "phoneNo": ["Mobile Number"],
        "arrivalDate": ["Date of Arrival"],
        "departureDate": ["Date of Departure"],
        "travelMode": ["Mode of Travel"],
        "flightNo": ["Flight No."],
        "countryBoarded": ["Last City/Port of Embarkation"],
        "accommodationType": ["Type of Accommodation"],
        "address": ["Address in Singapore"],
        "postCode": ["Postal Code"]
    })json");
    return table;
}

}  // namespace pelmora
