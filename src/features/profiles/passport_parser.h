#pragma once
// Fixed rules that read a passport profile out of the recognised lines of a data page.
#include <chrono>
#include <map>
#include <optional>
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
// The first printed date of the text; with `latest`, the first not after it (a date of birth is
// not in the future: such a date is an expiry, or a misreading).
std::string findDate(const std::string& joined, std::optional<std::chrono::year_month_day> latest = std::nullopt);
// The first printed date not after `today` that no other printed date shows to be a date of
// issue or expiry: a line of `lines` prints the other 5, 6 or 10 years on or back (or a day off
// that).
std::string printedBirthDate(const std::vector<std::string>& lines, std::chrono::year_month_day today);
// Under the printed label "PLACE OF BIRTH" (the rest of its line, else the next line): Latin
// letters, spaces and ' - . , only; anything else is no reading.
std::string findPlaceOfBirth(const std::vector<std::string>& lines);
// Where no label was read: the one line of a place's letters between the line holding the
// printed date of `birth` and the one holding the date of `issued` (ISO), where ICAO 9303 puts
// the place of birth; a sex's letter, a nationality's word or a label there is passed over.
std::string placeBetweenDates(const std::vector<std::string>& lines, const std::string& birth,
                              const std::string& issued);
// Under the printed label "DATE OF ISSUE", as "DD MON YYYY" or "DD.MM.YYYY"; where several date
// labels share a line, the date in the same place among the dates below.
std::string findDateOfIssue(const std::vector<std::string>& lines);
// Where no label was read: the one date printed on `lines` (a date stands on one) besides the
// proven `birth` and `expiry` (ISO), when it lies after birth, not after `today`, and 5, 6 or 10
// years before the expiry, to the day or the day after (some issuers end a passport the day
// before). A misread day, month or year rarely keeps all of that. A date one digit off `birth` or
// `expiry` is their misreading and no other date, and a date after `today` or before `birth` no
// rival. With no other date read whole, the one such date printed with its day and year exact and
// one letter of its month misread or left out ("04 JUT 2020", "21 EC 2018"); else the anniversary
// where a line reads as the expiry's does, save its year ("34 SEP 2021" and "34 SEP 2031"). A date
// two digits off `birth`, too long before the expiry for an issue, is its misreading too.
std::string issueBeforeExpiry(const std::vector<std::string>& lines, const std::string& birth,
                              const std::string& expiry, std::chrono::year_month_day today);

// Fields of the second MRZ line, each only when its check digit proves it.
std::string mrzPassportNumber(const std::vector<std::string>& mrz);
std::string mrzDateOfBirth(const std::vector<std::string>& mrz, std::chrono::year_month_day today);
std::string mrzSex(const std::vector<std::string>& mrz);
std::string mrzDateOfExpiry(const std::vector<std::string>& mrz);

}  // namespace passport

// Never fails: every field has a fallback. `today` picks the century of the MRZ birth date.
PassportProfile parseFromText(const std::string& text, std::chrono::year_month_day today);
PassportProfile parseFromText(const std::string& text);

// Where a field of a reading came from.
enum class FieldSource {
    Mrz,          // proven by the machine-readable zone's check digits
    PrintedPage,  // read by the printed-text rules only: to be checked
    NotFound,     // nothing was read; the field is empty
};

// "mrz", "printedPage", "notFound".
std::string fieldSourceName(FieldSource source);

// What a page gives, honestly: no fallbacks, every field with its source.
struct PassportReading {
    PassportProfile profile;  // a NotFound field is empty (dateOfExpiry included) or absent
    // Keyed by PassportProfile field name: "passportNo", "lastName", "firstName", "nationality",
    // "issuingCountry", "gender", "dateOfBirth", "dateOfExpiry", "placeOfBirth", "dateOfIssue".
    std::map<std::string, FieldSource> sources;
    bool mrzProven = false;  // a second MRZ line whose every check digit holds
};

// Fields proven by the MRZ take their MRZ value (codes as ICAO writes them: "D", "CHN");
// the rest follow parseFromText's rules, without its fallbacks and without names that are
// not made of MRZ letters or codes that ICAO does not know.
PassportReading readPassportText(const std::string& text, std::chrono::year_month_day today);

}  // namespace pelmora
