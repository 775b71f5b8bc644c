#pragma once
// The ICAO 9303 three-letter codes of states, territories, organisations and special
// nationalities, with English names and the nationality word as passports and forms print it.
#include <span>
#include <string_view>

namespace pelmora::icao {

struct Country {
    std::string_view code;         // "THA", "D", "GBN", "XXA"
    std::string_view name;         // "Thailand"
    std::string_view nationality;  // "THAI"
    std::string_view otherNames;   // further names, "|"-separated ("Turkiye"); may be empty
};

// Every row, in code order.
std::span<const Country> countries();

// The row of a whole code, any case; trailing MRZ fillers are ignored ("D<<" is Germany).
// Never a prefix match: "D" is Germany, "DN" nothing.
const Country* byCode(std::string_view code);
// The row of a whole country name or one of its other names, ASCII case-insensitive, trimmed.
const Country* byName(std::string_view name);
// The row of a whole nationality word, ASCII case-insensitive, trimmed; nothing when the word
// belongs to more than one row ("CONGOLESE").
const Country* byNationality(std::string_view word);

}  // namespace pelmora::icao
