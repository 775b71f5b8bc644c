/*
 * Runs the TM30 fill script in a test page and turns what it returns into rows a test can count.
 * interimFillTm30() has interimTm30Input() build the JSON from a profile, puts it in front of the
 * embedded script, runs the whole in the fixture's page and decodes the returned array. A missing
 * or non-array answer gives a result with no rows, not an exception. The counts leave out rows
 * whose key starts with "_debug".
 */
#pragma once
// Interim stand-in for the autofill engine's TM30 run, until the engine is in main:
// same assembly (prefix + JSON input + script body) and the same row decoding.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/embedded.h"
#include "features/profiles/profile.h"
#include "support/web_fixture.h"

namespace pelmora::test {

struct InterimRow {
    std::string key;
    bool ok = false;
    std::optional<std::string> note;
};

// Both filters test the start of the key only, so a key with "_debug" further in stays a data row.
// With rows a (ok), b (not ok) and "_debug:0" (ok), successCount() is 1 and failCount() is 1.
struct InterimRunResult {
    std::string site;
    std::vector<InterimRow> results;
    std::vector<InterimRow> dataResults() const {
        std::vector<InterimRow> out;
        for (const auto& r : results) if (r.key.rfind("_debug", 0) != 0) out.push_back(r);
        return out;
    }
    std::vector<InterimRow> debugResults() const {
        std::vector<InterimRow> out;
        for (const auto& r : results) if (r.key.rfind("_debug", 0) == 0) out.push_back(r);
        return out;
    }
    int successCount() const {
        int n = 0;
        for (const auto& r : dataResults()) n += r.ok ? 1 : 0;
        return n;
    }
    int failCount() const { return static_cast<int>(dataResults().size()) - successCount(); }
};

// Splits the birth date at each '-': "1985-03-07" gives year "1985", month "03" and day "07",
// leading zeros kept.
inline nlohmann::ordered_json interimTm30Values(const PassportProfile& p) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : p.dateOfBirth) {
        if (c == '-') { parts.push_back(cur); cur.clear(); } else cur += c;
    }
    parts.push_back(cur);
    // An empty or differently shaped date blanks all three parts, so the indexes below stay in
    // range.
    if (parts.size() != 3) parts = {"", "", ""};
    nlohmann::ordered_json v;
    v["passportNo"] = p.passportNo;
    v["firstName"] = p.firstName;
    v["middleName"] = "";
    v["lastName"] = p.lastName;
    v["dobDay"] = parts[2];
    v["dobMonth"] = parts[1];
    v["dobYear"] = parts[0];
    v["nationality"] = p.nationality;
    v["gender"] = p.gender;
    v["phone"] = "";
    return v;
}

// The selectors and labels use the same ten keys as interimTm30Values(); a field added in one
// place needs its entry in the others. ordered_json keeps the keys in the order they are written
// here.
inline nlohmann::ordered_json interimTm30Input(const PassportProfile& p, bool debug) {
    nlohmann::ordered_json in;
    in["values"] = interimTm30Values(p);
    in["selectors"] = nlohmann::ordered_json::parse(R"({
      "passportNo": ["input[name=\"passportNo\"]", "#passportNo", "input[placeholder*=\"Passport\" i]", "input[aria-label*=\"Passport\" i]"],
      "firstName": ["input[name=\"firstName\"]", "#firstName", "input[placeholder*=\"First\" i]", "input[aria-label*=\"First\" i]"],
      "middleName": ["input[name=\"middleName\"]", "#middleName", "input[placeholder*=\"Middle\" i]", "input[aria-label*=\"Middle\" i]"],
      "lastName": ["input[name=\"lastName\"]", "#lastName", "input[placeholder*=\"Last\" i]", "input[aria-label*=\"Last\" i]"],
      "dobDay": ["input[name=\"birthDay\"]", "#birthDay"],
      "dobMonth": ["input[name=\"birthMonth\"]", "#birthMonth"],
      "dobYear": ["input[name=\"birthYear\"]", "#birthYear"],
      "nationality": ["select[name=\"nationality\"]", "#nationality", "input[placeholder*=\"Nationality\" i]", "input[aria-label*=\"Nationality\" i]", "[role=\"combobox\"][aria-label*=\"Nationality\" i]"],
      "gender": ["select[name=\"gender\"]", "#gender", "input[placeholder*=\"Gender\" i]", "[role=\"combobox\"][aria-label*=\"Gender\" i]"],
      "phone": ["input[name=\"phone\"]", "#phone", "input[type=\"tel\"]", "input[placeholder*=\"Phone\" i]", "input[aria-label*=\"Phone\" i]"]
    })");
    in["labels"] = nlohmann::ordered_json::parse(R"({
      "passportNo": ["Passport No.", "เลขหนังสือเดินทาง"],
      "firstName": ["First Name", "ชื่อ"],
      "middleName": ["Middle Name", "ชื่อกลาง"],
      "lastName": ["Last Name", "นามสกุล"],
      "dobDay": ["Birth Date", "วัน เดือน ปีเกิด"],
      "dobMonth": ["Birth Date", "วัน เดือน ปีเกิด"],
      "dobYear": ["Birth Date", "วัน เดือน ปีเกิด"],
      "nationality": ["Nationality", "สัญชาติ"],
      "gender": ["Gender", "เพศ"],
      "phone": ["Phone No.", "เบอร์โทรศัพท์"]
    })");
    in["debug"] = debug;
    return in;
}

inline InterimRunResult interimFillTm30(WebFixture& web, const PassportProfile& p, bool debug) {
    // The prefix opens the async function and stops right after "const input = ", so the JSON
    // becomes the initializer and the embedded body has to finish the statement and close the
    // function.
    std::string script = std::string("      (async () => {\n        const input = ") + interimTm30Input(p, debug).dump() +
                         std::string(embeddedFile("src/features/browser/autofill/scripts/tm30_fill.js"));
    auto raw = runTask(web.controller->callAsyncJavaScript("return " + script + ";", {}));
    InterimRunResult result{"tm30", {}};
    if (!raw || !raw->is_array()) return result;
    for (const auto& el : *raw) {
        // Elements without a usable key are dropped, so the row count can be smaller than the
        // array's length.
        if (!el.is_object() || !el.contains("key")) continue;
        InterimRow row;
        row.key = el["key"].is_string() ? el["key"].get<std::string>() : el["key"].dump();
        if (row.key.empty()) continue;
        // Just a JSON true counts: 1 or "true" gives a row that is not ok.
        row.ok = el.contains("ok") && el["ok"].is_boolean() && el["ok"].get<bool>();
        if (el.contains("note") && !el["note"].is_null())
            row.note = el["note"].is_string() ? el["note"].get<std::string>() : el["note"].dump();
        result.results.push_back(row);
    }
    return result;
}

}  // namespace pelmora::test
