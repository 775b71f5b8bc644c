/*
 * Resolves a text to one entry of the ICAO table, trying it as a code, then as a nationality word,
 * then as a name, and lists the texts that can stand for that country.
 */
#include "features/browser/autofill/mappings/country_choices.h"

#include "core/icao_countries.h"
#include "core/text.h"

namespace pelmora {

nlohmann::ordered_json countryChoices(std::string_view text) {
    const std::string key = trim(text);
    const icao::Country* c = icao::byCode(key);
    if (!c) c = icao::byNationality(key);
    if (!c) c = icao::byName(key);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (!c) return out;
    out.push_back(std::string(c->code));
    out.push_back(std::string(c->name));
    if (!c->nationality.empty()) out.push_back(std::string(c->nationality));
    // otherNames is one text with a bar between names: "A|B" gives "A", then "B". A text without a
    // bar is taken whole and ends the loop.
    std::string_view others = c->otherNames;
    while (!others.empty()) {
        const auto bar = others.find('|');
        out.push_back(std::string(others.substr(0, bar)));
        others = bar == std::string_view::npos ? std::string_view() : others.substr(bar + 1);
    }
    return out;
}

}  // namespace pelmora
