#include "features/browser/autofill/mappings/tdac_mapping.h"

#include "core/text.h"
#include "features/browser/autofill/mappings/country_choices.h"
#include "features/browser/autofill/mappings/date_parts.h"

namespace pelmora {

nlohmann::ordered_json TdacFieldMapping::values(const PassportProfile& p) {
    const DateParts dob = DateParts::of(p.dateOfBirth);
    const std::string phone = p.phones().empty() ? std::string() : trim(p.phones().back());
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    v["familyName"] = p.lastName;
    v["firstName"] = p.firstName;
    v["middleName"] = "";
    v["passportNo"] = p.passportNo;
    v["nationality"] = p.nationality;
    v["birthYear"] = dob.year;
    v["birthMonth"] = dob.month;
    v["birthDay"] = dob.day;
    v["gender"] = p.gender;
    v["residenceCountry"] = p.residence();
    v["phoneNo"] = phone;
    return v;
}

nlohmann::ordered_json TdacFieldMapping::choices(const PassportProfile& p) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    c["nationality"] = countryChoices(p.nationality);
    c["residenceCountry"] = countryChoices(p.residence());
    return c;
}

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
        "residenceCountry": ["input[name*=\"country\" i]", "input[placeholder*=\"Country\" i]"]
    })");
    return table;
}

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
        "phoneNo": ["Phone No."]
    })");
    return table;
}

}  // namespace pelmora
