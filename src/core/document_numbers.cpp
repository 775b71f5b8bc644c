#include "core/document_numbers.h"

#include <regex>
#include <string>

namespace pelmora::icao {
namespace {

struct NumberFormat {
    std::string_view issuer;
    const char* pattern;
};

// Only forms the issuers publish and have kept for passports still valid.
constexpr NumberFormat kFormats[] = {
    {"CHN", "[EG][0-9]{8}|E[A-HJ-NP-Z][0-9]{7}|[DSP]E[0-9]{7}"},
    {"D", "[CFGHJKLMNPRTVWXYZ0-9]{9}"},  // digits and consonants only
    {"EGY", "[A-Z][0-9]{8}"},
    {"FRA", "[0-9]{2}[A-Z]{2}[0-9]{5}"},
    {"GBR", "[0-9]{9}"},
    {"HRV", "[0-9]{9}"},
    {"IND", "[A-Z][0-9]{7}"},
    {"JPN", "[A-Z]{2}[0-9]{7}"},
    {"MYS", "[A-Z][0-9]{8}"},
    {"NLD", "[A-NP-Z]{2}[A-NP-Z0-9]{6}[0-9]"},  // never the letter O
    {"POL", "[A-Z]{2}[0-9]{7}"},
    {"RUS", "[0-9]{9}"},
    {"SGP", "[A-Z][0-9]{7}[A-Z]"},
    {"TUR", "[A-Z][0-9]{8}"},
    {"USA", "[0-9]{9}|[A-Z][0-9]{8}"},
};

}  // namespace

std::optional<bool> fitsIssuerNumberFormat(std::string_view issuer, std::string_view number) {
    while (!issuer.empty() && issuer.back() == '<') issuer.remove_suffix(1);
    while (!number.empty() && number.back() == '<') number.remove_suffix(1);
    for (const auto& f : kFormats)
        if (f.issuer == issuer) return std::regex_match(std::string(number), std::regex(f.pattern));
    return std::nullopt;
}

}  // namespace pelmora::icao
