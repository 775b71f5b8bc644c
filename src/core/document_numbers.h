#pragma once
// How some issuers number their passports, for choosing between readings of a document number
// that the MRZ check digits cannot tell apart (O and 0 at weights 7 and 3 cancel out).
#include <optional>
#include <string_view>

namespace pelmora::icao {

// Whether `number` (MRZ fillers dropped) has the form `issuer` gives its passport numbers;
// nothing for an issuer whose form is not in the table.
std::optional<bool> fitsIssuerNumberFormat(std::string_view issuer, std::string_view number);

}  // namespace pelmora::icao
