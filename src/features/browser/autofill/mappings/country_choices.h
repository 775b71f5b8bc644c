#pragma once
#include <nlohmann/json.hpp>

#include <string_view>

namespace pelmora {

// The texts that may name a country in a form's list, from the ICAO table: its code, its
// name and other names, its nationality word. Forms list a country by any of them ("GBR :
// BRITISH", "United Kingdom"); the fill scripts pick the entry that names one whole. An
// empty array when the table does not know the text.
nlohmann::ordered_json countryChoices(std::string_view codeNameOrNationality);

}  // namespace pelmora
