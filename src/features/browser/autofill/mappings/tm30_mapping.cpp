/*
 * Builds the JSON tables that describe a TM30 fill from a passport profile alone; no trip takes
 * part. values() and choices() are made anew for each profile, while selectors() and labels() are
 * made on first use and shared from then on. The same key, such as "dobDay", names a field in each
 * table that covers it, so keys must be changed together.
 */
#include "features/browser/autofill/mappings/tm30_mapping.h"

#include "features/browser/autofill/mappings/country_choices.h"
#include "features/browser/autofill/mappings/date_parts.h"

namespace pelmora {

// middleName and phone are entered as empty texts for every profile, so their keys exist although
// the profile gives them no value.
nlohmann::ordered_json Tm30FieldMapping::values(const PassportProfile& p) {
    const DateParts dob = DateParts::of(p.dateOfBirth);
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    v["passportNo"] = p.passportNo;
    v["firstName"] = p.firstName;
    v["middleName"] = "";
    v["lastName"] = p.lastName;
    // A date of birth of "2001-12-03" gives day "03", month "12" and year "2001"; one that is not
    // in three parts gives three empty texts.
    v["dobDay"] = dob.day;
    v["dobMonth"] = dob.month;
    v["dobYear"] = dob.year;
    v["nationality"] = p.nationality;
    v["gender"] = p.gender;
    v["phone"] = "";
    return v;
}

// Nationality is the one country among the keys, so it is the one that gets further texts; an
// unknown one gets an empty array.
nlohmann::ordered_json Tm30FieldMapping::choices(const PassportProfile& p) {
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    c["nationality"] = countryChoices(p.nationality);
    return c;
}

// Each list goes from the exact to the loose: the field's name, then its id, then, where given, a
// part of its placeholder or accessible label in any case. The keys are not always the page's own
// names: "dobDay" looks for a field called "birthDay".
const nlohmann::ordered_json& Tm30FieldMapping::selectors() {
    static const nlohmann::ordered_json table = nlohmann::ordered_json::parse(R"({
        "passportNo": ["input[name=\"passportNo\"]", "#passportNo", "input[placeholder*=\"Passport\" i]",
                       "input[aria-label*=\"Passport\" i]"],
        "firstName": ["input[name=\"firstName\"]", "#firstName", "input[placeholder*=\"First\" i]",
                      "input[aria-label*=\"First\" i]"],
        "middleName": ["input[name=\"middleName\"]", "#middleName", "input[placeholder*=\"Middle\" i]",
                       "input[aria-label*=\"Middle\" i]"],
        "lastName": ["input[name=\"lastName\"]", "#lastName", "input[placeholder*=\"Last\" i]",
                     "input[aria-label*=\"Last\" i]"],
        "dobDay": ["input[name=\"birthDay\"]", "#birthDay"],
        "dobMonth": ["input[name=\"birthMonth\"]", "#birthMonth"],
        "dobYear": ["input[name=\"birthYear\"]", "#birthYear"],
        "nationality": ["select[name=\"nationality\"]", "#nationality", "input[placeholder*=\"Nationality\" i]",
                        "input[aria-label*=\"Nationality\" i]", "[role=\"combobox\"][aria-label*=\"Nationality\" i]"],
        "gender": ["select[name=\"gender\"]", "#gender", "input[placeholder*=\"Gender\" i]",
                   "[role=\"combobox\"][aria-label*=\"Gender\" i]"],
        "phone": ["input[name=\"phone\"]", "#phone", "input[type=\"tel\"]", "input[placeholder*=\"Phone\" i]",
                  "input[aria-label*=\"Phone\" i]"]
    })");
    return table;
}

// Thai labels written as code points so no editor or encoding can change them.
const nlohmann::ordered_json& Tm30FieldMapping::labels() {
    // The lambda runs once, on the first call, and the finished table is constant afterwards.
    static const nlohmann::ordered_json table = [] {
        // Day, month and year sit under one caption on the form, so its Thai text is written once
        // and used for three keys. The escapes must end up as UTF-8 in the program, the only
        // encoding the JSON library takes.
        const std::string birth = "\u0E27\u0E31\u0E19 \u0E40\u0E14\u0E37\u0E2D\u0E19 \u0E1B\u0E35\u0E40\u0E01\u0E34\u0E14";
        nlohmann::ordered_json t = nlohmann::ordered_json::object();
        // Two strings in braces become an array of two. The library would make an object only if
        // each element were itself a pair that starts with a string.
        t["passportNo"] = {"Passport No.", "\u0E40\u0E25\u0E02\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37\u0E2D\u0E40\u0E14\u0E34\u0E19\u0E17\u0E32\u0E07"};
        t["firstName"] = {"First Name", "\u0E0A\u0E37\u0E48\u0E2D"};
        t["middleName"] = {"Middle Name", "\u0E0A\u0E37\u0E48\u0E2D\u0E01\u0E25\u0E32\u0E07"};
        t["lastName"] = {"Last Name", "\u0E19\u0E32\u0E21\u0E2A\u0E01\u0E38\u0E25"};
        t["dobDay"] = {"Birth Date", birth};
        t["dobMonth"] = {"Birth Date", birth};
        t["dobYear"] = {"Birth Date", birth};
        t["nationality"] = {"Nationality", "\u0E2A\u0E31\u0E0D\u0E0A\u0E32\u0E15\u0E34"};
        t["gender"] = {"Gender", "\u0E40\u0E1E\u0E28"};
        t["phone"] = {"Phone No.", "\u0E40\u0E1A\u0E2D\u0E23\u0E4C\u0E42\u0E17\u0E23\u0E28\u0E31\u0E1E\u0E17\u0E4C"};
        return t;
    }();
    return table;
}

}  // namespace pelmora
