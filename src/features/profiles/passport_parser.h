#pragma once
// Fixed rules that read a passport profile out of the recognised lines of a data page.
#include <chrono>
#include <string>
#include <vector>

#include "features/profiles/profile.h"

namespace pelmora {

struct PassportName {
    std::string surname;
    std::string givenNames;
};

namespace passport {

// Split at "\n", trimmed, empties dropped, upper-cased (full Unicode mapping).
std::vector<std::string> workingLines(const std::string& text);
// The working lines that contain "<<".
std::vector<std::string> mrzLines(const std::vector<std::string>& lines);

std::string findIssuingCountry(const std::vector<std::string>& mrz);
// Surname and given names of the first MRZ line; "UNKNOWN" for both when it yields fewer than two parts.
PassportName findMrzName(const std::vector<std::string>& mrz, const std::string& issuingCountry);
std::string findNationalityFromMrz(const std::vector<std::string>& mrz);
std::string findNationality(const std::vector<std::string>& lines);
std::string findPassportNumber(const std::string& joined);
std::string findSex(const std::string& joined);
std::string findDate(const std::string& joined);

// Fields of the second MRZ line, each only when its check digit proves it.
std::string mrzPassportNumber(const std::vector<std::string>& mrz);
std::string mrzDateOfBirth(const std::vector<std::string>& mrz, std::chrono::year_month_day today);
std::string mrzSex(const std::vector<std::string>& mrz);

}  // namespace passport

// Never fails: every field has a fallback. `today` picks the century of the MRZ birth date.
PassportProfile parseFromText(const std::string& text, std::chrono::year_month_day today);
PassportProfile parseFromText(const std::string& text);

}  // namespace pelmora
