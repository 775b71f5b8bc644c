// Parsing recognised passport text: any bytes the recogniser may print, valid UTF-8 or not.
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "features/profiles/passport_parser.h"

using namespace pelmora;

namespace {

bool validText(const std::string& s) { return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

// Empty, or a real calendar day written yyyy-mm-dd within the years the rules accept.
bool validDate(const std::string& s) {
    if (s.empty()) return true;
    static const std::regex iso(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch m;
    if (!std::regex_match(s, m, iso)) return false;
    const int y = std::stoi(m[1]);
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{unsigned(std::stoi(m[2]))},
                                          std::chrono::day{unsigned(std::stoi(m[3]))}};
    return day.ok() && y >= 1900 && y <= 2099;
}

// A reading never invents: a field is empty exactly when it was not found, and proven only
// when the MRZ is.
void checkReading(const PassportReading& r) {
    const auto& p = r.profile;
    const std::pair<const char*, std::string> fields[] = {
        {"passportNo", p.passportNo},   {"lastName", p.lastName},       {"firstName", p.firstName},
        {"nationality", p.nationality}, {"issuingCountry", p.issuingCountry}, {"gender", p.gender},
        {"dateOfBirth", p.dateOfBirth}, {"dateOfExpiry", p.dateOfExpiry}};
    for (const auto& [name, value] : fields) {
        auto it = r.sources.find(name);
        if (it == r.sources.end() || !validText(value)) std::abort();
        if (value.empty() != (it->second == FieldSource::NotFound)) std::abort();
        if (it->second == FieldSource::Mrz && !r.mrzProven) std::abort();
    }
    if (!validDate(p.dateOfBirth) || !validDate(p.dateOfExpiry) || !p.id.empty()) std::abort();
    if (!p.gender.empty() && p.gender != "Female" && p.gender != "Male") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace std::chrono;
    // A fixed day keeps runs reproducible; the MRZ century depends on it.
    const year_month_day today{year{2026}, month{12}, day{15}};
    const PassportProfile p = parseFromText(text, today);
    for (const std::string* field : {&p.passportNo, &p.issuingCountry, &p.nationality, &p.firstName, &p.lastName,
                                     &p.gender, &p.dateOfBirth})
        if (!validText(*field)) std::abort();
    if (p.issuingCountry.empty() || p.nationality.empty() || p.firstName.empty() || p.lastName.empty()) std::abort();
    if (p.gender != "Female" && p.gender != "Male") std::abort();
    if (!validDate(p.dateOfBirth) || p.dateOfExpiry.empty() || !validDate(p.dateOfExpiry) || !p.id.empty())
        std::abort();
    checkReading(readPassportText(text, today));
    return 0;
}
