#include "features/profiles/passport_parser.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ranges>
#include <regex>

#include "core/icao_countries.h"
#include "core/gobject_ptr.h"
#include "core/mrz_check.h"
#include "core/text.h"

namespace pelmora {
namespace {

std::string utf8Trim(const std::string& s) {
    const char* begin = s.c_str();
    const char* end = begin + s.size();
    while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
    while (end > begin) {
        const char* prev = g_utf8_find_prev_char(begin, end);
        if (!prev || !g_unichar_isspace(g_utf8_get_char(prev))) break;
        end = prev;
    }
    return std::string(begin, end);
}

// Characters [from, from+count) of a UTF-8 text, clipped to its length.
std::string chars(const std::string& s, long from, long count) {
    long n = g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size()));
    if (from >= n) return {};
    if (from + count > n) count = n - from;
    GCharPtr sub(g_utf8_substring(s.c_str(), from, from + count));
    return sub.get();
}

long charCount(const std::string& s) { return g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size())); }

// One byte per character, non-ASCII as "?", so MRZ positions can be indexed directly.
std::string asciiByChar(const std::string& s) {
    std::string out;
    for (const char* p = s.c_str(); *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

std::vector<std::string> splitWhitespace(const std::string& s) {
    std::vector<std::string> pieces;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!cur.empty()) pieces.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) pieces.push_back(std::move(cur));
    return pieces;
}

std::string joinWords(const std::vector<std::string>& words, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
    return out;
}

bool hasLatinLetter(const std::string& s) {
    for (const char* p = s.c_str(); *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        if (g_unichar_isalpha(c) && g_unichar_get_script(c) == G_UNICODE_SCRIPT_LATIN) return true;
    }
    return false;
}

constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The month (1 to 12) of its three letters as printed, a zero read for its O ("0CT", "N0V"); 0 for none.
int monthOfWord(std::string word) {
    std::ranges::replace(word, '0', 'O');
    const auto at = std::ranges::find(kMonthNames, word);
    return at == std::end(kMonthNames) ? 0 : static_cast<int>(at - std::begin(kMonthNames)) + 1;
}

// "YYYY-MM-DD".
std::string isoDate(std::chrono::year_month_day date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return buf;
}

// Whether the text before `at` ends in a digit: a day glued to one ("021 JAN") is a misread.
bool afterDigit(const std::string& text, std::string::const_iterator at) {
    return at != text.cbegin() && std::isdigit(static_cast<unsigned char>(*(at - 1)));
}

// Whether the number of one or two digits standing before `at`, a space apart, may be the day of a
// bilingual date whose month's number `at` is ("23 24 FEB" for 23 2月 /FEB): then `at` is no day.
bool afterAShortNumber(const std::string& text, std::string::const_iterator at) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto p = at;
    while (p != text.cbegin() && blank(*(p - 1))) --p;
    if (p == at) return false;
    int digits = 0;
    for (; p != text.cbegin() && std::isdigit(static_cast<unsigned char>(*(p - 1))); --p) ++digits;
    return digits >= 1 && digits <= 2;
}

std::string secondMrzLine(const std::vector<std::string>& mrz) {
    return mrz.size() < 2 ? std::string() : asciiByChar(mrz[1]);
}

// Line 2 is aligned where the birth date's or the expiry date's check digit passes.
bool line2Aligned(const std::string& l2) {
    return (l2.size() >= 20 && mrz::checks(l2.substr(13, 6), l2[19])) ||
           (l2.size() >= 28 && mrz::checks(l2.substr(21, 6), l2[27]));
}

// YYMMDD at `at` of line 2 when its check digit (right after it) holds; 19YY or 20YY by `pickYear`.
template <typename PickYear>
std::string checkedDate(const std::string& l2, std::size_t at, PickYear pickYear) {
    if (l2.size() < at + 7) return {};
    auto field = l2.substr(at, 6);
    for (char c : field)
        if (c < '0' || c > '9') return {};
    if (!mrz::checks(field, l2[at + 6])) return {};
    int yy = std::stoi(field.substr(0, 2));
    std::chrono::month mm(static_cast<unsigned>(std::stoi(field.substr(2, 2))));
    std::chrono::day dd(static_cast<unsigned>(std::stoi(field.substr(4, 2))));
    std::chrono::year_month_day date{pickYear(yy, mm, dd), mm, dd};
    if (!date.ok()) return {};
    return isoDate(date);
}

// A birth date lies in the past: 20YY unless that is after today.
std::string dateOfBirthOfLine2(const std::string& l2, std::chrono::year_month_day today) {
    return checkedDate(l2, 13, [&](int yy, std::chrono::month mm, std::chrono::day dd) {
        std::chrono::year_month_day date{std::chrono::year(2000 + yy), mm, dd};
        return std::chrono::sys_days(date) > std::chrono::sys_days(today) ? std::chrono::year(1900 + yy)
                                                                           : std::chrono::year(2000 + yy);
    });
}

// Passports are valid for ten years at most, so an expiry is always read as 20YY.
std::string dateOfExpiryOfLine2(const std::string& l2) {
    return checkedDate(l2, 21, [](int yy, auto, auto) { return std::chrono::year(2000 + yy); });
}

std::string sexOfLine2(const std::string& l2) {
    if (l2[20] == 'M') return "Male";
    if (l2[20] == 'F') return "Female";
    return {};
}

}  // namespace

namespace passport {

std::vector<std::string> workingLines(const std::string& input) {
    // The character walks below assume UTF-8; anything else becomes U+FFFD first.
    GCharPtr valid(g_utf8_make_valid(input.data(), static_cast<gssize>(input.size())));
    const std::string text(valid.get());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        auto line = utf8Trim(text.substr(start, nl - start));
        if (!line.empty()) lines.push_back(upperUtf8(line));
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> mrzLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.find("<<") != std::string::npos) out.push_back(l);
    return out;
}

std::string findIssuingCountry(const std::vector<std::string>& mrz) {
    if (mrz.empty()) return "CHN";
    const auto& first = mrz.front();
    if (startsWith(first, "P") && charCount(first) >= 5) return chars(first, 2, 3);
    return "CHN";
}

namespace {
// The first MRZ line without its document code and issuing state.
std::string mrzNamePart(const std::vector<std::string>& mrz, const std::string& issuingCountry) {
    if (mrz.empty()) return {};
    std::string line = mrz.front();
    if (startsWith(line, "P") && charCount(line) >= 5 && chars(line, 2, 3) == issuingCountry)
        line = chars(line, 5, charCount(line));
    return line;
}
}  // namespace

PassportName findMrzName(const std::vector<std::string>& mrz, const std::string& issuingCountry) {
    const PassportName unknown{"UNKNOWN", "UNKNOWN"};
    auto line = mrzNamePart(mrz, issuingCountry);
    // "<<" separates the surname from the given names; single "<" separate the parts of each.
    if (auto sep = line.find("<<"); sep != std::string::npos) {
        auto surname = joinWords(splitWhitespace(replaceAll(line.substr(0, sep), "<", " ")));
        auto given = joinWords(splitWhitespace(replaceAll(line.substr(sep + 2), "<", " ")));
        if (surname.empty() || given.empty()) return unknown;
        return {surname, given};
    }
    auto words = splitWhitespace(replaceAll(line, "<", " "));
    if (words.size() < 2) return unknown;
    return {words.front(), joinWords(words, 1)};
}

std::string findNationalityFromMrz(const std::vector<std::string>& mrz) {
    if (mrz.size() < 2) return "UNKNOWN";
    const auto& second = mrz[1];
    if (charCount(second) < 15) return "UNKNOWN";
    auto code = utf8Trim(replaceAll(chars(second, 10, 3), "<", ""));
    return code.empty() ? "UNKNOWN" : code;
}

std::string findNationality(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        if (line.find("NATIONALITY") != std::string::npos) {
            auto rest = utf8Trim(replaceAll(replaceAll(line, "NATIONALITY", ""), ":", ""));
            // A translated label alone ("/ 国籍") is no value: keep looking.
            if (!rest.empty() && hasLatinLetter(rest)) return rest.substr(rest.rfind(' ') + 1);
        }
        if (line.find("/CHINESE") != std::string::npos) return "CHINESE";
        if (line.size() >= 7 && line.compare(line.size() - 7, 7, "CHINESE") == 0) return "CHINESE";
    }
    return "UNKNOWN";
}

std::string findPassportNumber(const std::string& joined) {
    static const std::regex kNumber(R"(\b([A-Z]{1,2}\d{7,8})\b)");
    std::smatch m;
    return std::regex_search(joined, m, kNumber) ? m[1].str() : std::string();
}

std::string findSex(const std::string& joined) {
    if (joined.find(" FEMALE ") != std::string::npos) return "Female";
    if (joined.find(" F ") != std::string::npos) return "Female";
    if (joined.find(" MALE ") != std::string::npos) return "Male";
    if (joined.find(" M ") != std::string::npos) return "Male";
    return {};
}

namespace {

// The first printed date of `joined` for which `wanted` holds.
template <typename Wanted>
std::string firstDate(const std::string& joined, Wanted wanted) {
    // The bilingual form "25 10月 /OCT 1995" carries a month number before the English month.
    static const std::regex kDate(
        "(\\d{1,2})\\s*(?:\\d{1,2}\\s*\xE6\x9C\x88\\s*/\\s*)?"
        "(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)\\s*(19\\d{2}|20\\d{2})");
    // A day that the month does not have (0 NOV, 31 FEB: misread digits) is no date; read on.
    for (std::sregex_iterator it(joined.begin(), joined.end(), kDate), end; it != end; ++it) {
        const auto& m = *it;
        const std::chrono::year_month_day date{std::chrono::year(std::stoi(m[3].str())),
                                               std::chrono::month(static_cast<unsigned>(monthOfWord(m[2].str()))),
                                               std::chrono::day(static_cast<unsigned>(std::stoi(m[1].str())))};
        if (date.ok() && wanted(date)) return isoDate(date);
    }
    return {};
}

}  // namespace

std::string findDate(const std::string& joined, std::optional<std::chrono::year_month_day> latest) {
    return firstDate(joined, [&](std::chrono::year_month_day date) { return !latest || date <= *latest; });
}

namespace {

// Words of other labels: a line holding one is a label, not the value under ours.
bool holdsLabel(const std::string& line) {
    // English, and the French and German that often stand beside it, on lines of their own.
    static const char* const kLabelWords[] = {"DATE",      "AUTHORITY", "SEX",        "NATIONALITY", "SURNAME",
                                              "GIVEN",     "PASSPORT",  "SIGNATURE",  "ISSUE",       "EXPIRY",
                                              "BIRTH",     "TYPE",      "CODE",       "HOLDER",      "PLACE",
                                              "NAISSANCE", "LIEU",      "DELIVRANCE", "D\u00c9LIVRANCE", "GEBURT",
                                              "AUSSTELLUNG"};
    return std::ranges::any_of(kLabelWords, [&](const char* w) { return line.find(w) != std::string::npos; });
}

struct LabelAt {
    std::size_t at, length;
};

// Where `label` stands in `line`, also with up to two letters misread ("PIACE OF BIRTH"), or
// with its first letter cut off by the edge of the region read ("LACE OF BIRTH"); the labels
// looked for differ from each other in more. A letter the reader was unsure of ('?') is no
// misread, up to a quarter of the label.
std::optional<LabelAt> findLabel(const std::string& line, const std::string& label) {
    if (auto at = line.find(label); at != std::string::npos) return LabelAt{at, label.size()};
    auto misread = [&](std::size_t at, std::string_view wanted, int allowed) {
        int wrong = 0;
        std::size_t unsure = 0;
        for (std::size_t k = 0; k < wanted.size() && wrong <= allowed; ++k) {
            if (line[at + k] == wanted[k]) continue;
            if (line[at + k] == '?' && wanted[k] != ' ') ++unsure;
            else wrong += wanted[k] == ' ' ? 3 : 1;
        }
        return wrong <= allowed && unsure <= wanted.size() / 4;
    };
    for (std::size_t at = 0; at + label.size() <= line.size(); ++at)
        if (misread(at, label, 2)) return LabelAt{at, label.size()};
    const std::string_view cut = std::string_view(label).substr(1);
    if (line.size() >= cut.size() && misread(0, cut, 1)) return LabelAt{0, cut.size()};
    return std::nullopt;
}

// What follows `label` on the line at `i`: the rest of that line unless it is only a translation
// of the label ("/ 出生地点", "/LIEU DE NAISSANCE"), then the first of the next two lines that
// is not a label (the label's translation may take a line of its own).
std::string underLabel(const std::vector<std::string>& lines, std::size_t i, std::size_t at, std::size_t length) {
    auto rest = utf8Trim(lines[i].substr(at + length));
    if (!rest.empty() && rest[0] == ':') rest = utf8Trim(rest.substr(1));
    const bool hasDigit = std::ranges::any_of(rest, [](char c) { return c >= '0' && c <= '9'; });
    if (!rest.empty() && rest[0] != '/' && (hasLatinLetter(rest) || hasDigit)) return rest;
    for (std::size_t k = i + 1; k < lines.size() && k <= i + 2; ++k)
        if (!holdsLabel(lines[k])) return lines[k];
    return {};
}

// ISO dates of the one line `text` in the order printed, "DD MON YYYY" (also the bilingual form)
// or "DD.MM.YYYY"; a day the month does not have is no date. A date stands on one line: across a
// line's end, a day ending one line and a month's number beginning the next make up another
// ("28" and "02 4 /APR 2019").
std::vector<std::string> datesIn(const std::string& text) {
    static const std::regex kDate(
        // The month's number and "月" before "/" may come out as anything short ("4A /APR"), or
        // without the "/" ("28 11 NOV"), where the month's number is no day, or glued to the day
        // ("218 /AUG", the "/" also read as "I", "J", "(" or "["), where only the "/" and the
        // month's number tell the day; without the "/" only a two-digit month's ("2811 NOV"),
        // which no stray digit makes ("021 JAN" is "01 JAN" misread as often as 2 January).
        "(\\d{1,2})(?:\\s*[\\s.](\\d{1,2})\\s*\\S{0,3}\\s*/?\\s*|(\\d{1,2})\\s*\\S{0,3}\\s*[/|IJ(\\[]\\s*"
        "|(1[0-2])\\s+|\\s*)"
        "(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|[O0]CT|N[O0]V|DEC)\\s*(19\\d{2}|20\\d{2})(?![0-9])"
        "|(\\d{1,2})\\s*\\.\\s*(\\d{1,2})\\s*\\.\\s*(19\\d{2}|20\\d{2})(?![0-9])");
    std::vector<std::string> out;
    std::smatch m;
    for (auto from = text.cbegin(); std::regex_search(from, text.cend(), m, kDate);) {
        from = m[0].second;
        const bool named = m[5].matched;
        const int d = std::stoi(named ? m[1].str() : m[7].str());
        const int mo = named ? monthOfWord(m[5].str()) : std::stoi(m[8].str());
        const int y = std::stoi(named ? m[6].str() : m[9].str());
        // A day glued to a digit before it ("021 JAN") is a misread of which nothing is sure; a
        // match that began inside a number may hide a date after it ("2020 10 MAY 2019").
        if (afterDigit(text, m[0].first)) {
            from = m[0].first + 1;
            continue;
        }
        // Without the "/", which number is the day's is not plain: the month's must agree.
        if (named && m[2].matched && m.str().find('/') == std::string::npos && std::stoi(m[2].str()) != mo) continue;
        // A glued match may have begun in a year before the date ("2003 218 /AUG 2017"): look
        // again from the glued number on.
        const auto& glued = m[3].matched ? m[3] : m[4];
        if (named && glued.matched && (m[1].length() != 2 || std::stoi(glued.str()) != mo)) {
            from = glued.first;
            continue;
        }
        const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                               std::chrono::day(static_cast<unsigned>(d))};
        if (date.ok()) out.push_back(isoDate(date));
    }
    return out;
}

// `value` as a place's name: capital letters with spaces, apostrophes, hyphens, full stops and
// commas inside, at least two letters; a stray mark at either end is dropped ("SEOUL.").
std::string placeName(const std::string& value) {
    static const std::string kMarks = " '-.,";
    const auto first = value.find_first_not_of(kMarks), last = value.find_last_not_of(kMarks);
    if (first == std::string::npos) return {};
    const auto name = value.substr(first, last - first + 1);
    const bool plain =
        std::ranges::all_of(name, [](char c) { return (c >= 'A' && c <= 'Z') || kMarks.find(c) != std::string::npos; });
    const long letters = std::ranges::count_if(name, [](char c) { return c >= 'A' && c <= 'Z'; });
    return plain && letters >= 2 ? joinWords(splitWhitespace(name)) : std::string();
}

}  // namespace

std::string findPlaceOfBirth(const std::vector<std::string>& lines) {
    static const std::string kLabel = "PLACE OF BIRTH";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto label = findLabel(lines[i], kLabel);
        if (!label) continue;
        return placeName(underLabel(lines, i, label->at, label->length));
    }
    return {};
}

std::string placeBetweenDates(const std::vector<std::string>& lines, const std::string& birth,
                              const std::string& issued) {
    if (birth.empty() || issued.empty()) return {};
    auto holds = [&](std::size_t i, const std::string& date) {
        return std::ranges::count(datesIn(lines[i]), date) > 0;
    };
    std::size_t from = 0;
    while (from < lines.size() && !holds(from, birth)) ++from;
    std::size_t to = from + 1;
    while (to < lines.size() && !holds(to, issued)) ++to;
    if (to >= lines.size()) return {};
    // Some pages print the sex on the place's line, before it ("F ZAGREB", "K/F SZCZECIN").
    static const std::regex kSex("^\\s*(\\S{1,2}/)?[MFX]\\s+");
    std::string place;
    for (std::size_t i = from + 1; i < to; ++i) {
        auto name = placeName(std::regex_replace(lines[i], kSex, "", std::regex_constants::format_first_only));
        // The sex's letter, the nationality's word and other labels stand there too on some pages.
        if (name.size() < 3 || name == "MALE" || name == "FEMALE" || holdsLabel(lines[i]) || icao::byNationality(name))
            continue;
        if (!place.empty()) return {};
        place = name;
    }
    return place;
}

std::string findDateOfIssue(const std::vector<std::string>& lines) {
    static const std::string kLabel = "DATE OF ISSUE";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto label = findLabel(lines[i], kLabel);
        if (!label) continue;
        const auto at = label->at;
        // Labels side by side ("DATE OF ISSUE   DATE OF EXPIRY") stand over their dates in the same order.
        std::size_t place = 0;
        for (auto p = lines[i].find("DATE OF"); p < at; p = lines[i].find("DATE OF", p + 1)) ++place;
        auto value = place == 0 ? underLabel(lines, i, at, label->length)
                                : (i + 1 < lines.size() ? lines[i + 1] : std::string());
        auto dates = datesIn(value);
        return place < dates.size() ? dates[place] : std::string();
    }
    return {};
}

namespace {

// `word` with each digit that looks like a month's letter ("0CT", "PE8") read as that letter.
std::string monthLetters(std::string word) {
    for (char& c : word) c = c == '0' ? 'O' : c == '8' ? 'B' : c;
    return word;
}

// Whether `word`, three letters or two, is `month` with at most one letter misread or left out
// ("JUT", "EC"); a digit read for a letter it looks like is that letter.
bool monthNearly(std::string word, std::string_view month) {
    word = monthLetters(std::move(word));
    if (word.size() == 2)
        return std::ranges::any_of(std::views::iota(std::size_t{0}, month.size()), [&](std::size_t k) {
            return word == std::string(month.substr(0, k)) + std::string(month.substr(k + 1));
        });
    int wrong = 0;
    for (std::size_t k = 0; k < 3; ++k) wrong += word[k] != month[k];
    return wrong <= 1;
}

// Whether `word`, read where a month stands, is letters that name no month plainly: a
// misreading too poor to tell which ("04 PUN 2020" for JUL), not another month read whole.
bool garbledMonth(std::string word) {
    if (std::ranges::none_of(word, [](char c) { return c >= 'A' && c <= 'Z'; })) return false;
    word = monthLetters(std::move(word));
    // Two letters name a month with one of its letters left out ("UN" for JUN).
    return std::ranges::none_of(kMonthNames, [&](const char* name) {
        return word.size() == 2 ? monthNearly(word, name) : word == name;
    });
}

// A month's number as read, an 8 read as B ("28 BF (AUG" for 28 8月 /AUG) put back.
std::string monthDigits(std::string number) {
    std::ranges::replace(number, 'B', '8');
    return number;
}

// Whether a month's number as read stands for `month`: it is that number, or one digit of a
// two-digit one, the other lost ("28 1 MOV" for "28 11 /NOV"), or a one-digit one with its "月"
// read as a digit after it, where the two name no month ("16 19 JAN" for "16 1月 /JAN").
bool monthNumberNearly(const std::string& number, unsigned month) {
    const int read = std::stoi(number);
    if (read == static_cast<int>(month)) return true;
    if (number.size() == 2 && month < 10 && read > 12) return number[0] == static_cast<char>('0' + month);
    return number.size() == 1 && month >= 10 && std::to_string(month).find(number) != std::string::npos;
}

// The days that `read`, one or two glyphs where a day stands, may be: digits, a 0 read as O or @,
// a 1 as I, L, | or T (l and t, the page's text being upper-cased), a 5 or an 8 as S; one digit
// alone is that day ("8 APE" for 08 APR).
std::vector<unsigned> daysLookingLike(const std::string& read) {
    std::vector<unsigned> days{0};
    for (char c : read) {
        const std::string digits = std::isdigit(static_cast<unsigned char>(c)) ? std::string(1, c)
                                   : c == 'O' || c == '@'                     ? "0"
                                   : c == 'S'                                 ? "58"
                                   : std::string("IL|T").find(c) != std::string::npos ? "1"
                                                                                       : "";
        std::vector<unsigned> longer;
        for (unsigned d : days)
            for (char alike : digits) longer.push_back(d * 10 + static_cast<unsigned>(alike - '0'));
        days = std::move(longer);
    }
    return days;
}

// Whether `read`, two digits, is no day of any month ("43", "00") and one digit off `day`: a day
// whose other digit Tesseract misread ("43 JUN" for 13 JUN, "91 OCT" for 01 OCT), as it does the
// first digit of a small blurred date most.
bool noDayButOneDigitOff(const std::string& read, std::chrono::day day) {
    if (read.size() != 2) return false;
    const int number = std::stoi(read), want = static_cast<int>(static_cast<unsigned>(day));
    return (number > 31 || number == 0) && (number / 10 == want / 10) + (number % 10 == want % 10) == 1;
}

// Whether the line `text` prints `date` as "DD MON YYYY" with at most one letter of the month
// misread ("04 JUT 2020", "17}UN2016", "21 EC 2018", "04 JUN. 2020"): the day and the year must be read
// exactly. `loosely`: also with the month garbled past telling ("04 PUN 2020"), the day's 0 read
// as O or @ ("@2 AVG 2023") or lost ("8 APE 2023"), its digits read as letters like them ("OS JAN
// 2024"), or one of them misread past any day ("43 JUN 2015"), Tesseract's usual misreadings of a
// small blurred date.
bool printsNearlyOnLine(const std::string& text, std::chrono::year_month_day date, bool loosely) {
    // Also the bilingual form, its month's number glued to the day or not ("2811 /WOV 2024"),
    // without the "/" where that number has two digits ("2811 MOV 2024"), stands apart or, read
    // loosely, is the month's one digit ("194 APE 2022"), or where its "月" came out as letters
    // ("18 6A AUN 2016") or as digits after the number ("16 359 MAR 2024"); the "/" may run into
    // the month's first letter ("27 3A4 AMAR 2016").
    static const std::regex kLoose(
        "(\\d{2}|[O@]?\\d|[O@IL|T\\d][IL|TS\\d])"
        "(?:\\s*([\\dB]{1,2})\\s*\\S{0,2}\\s*[/|IJ(\\[]|\\s*(\\d{1,2})\\s*[^\\s\\d]\\S?\\s+|(1[0-2])\\s+|"
        "\\s+(\\d{1,2})\\s+|\\s+(1[0-2]|[1-9])\\d{1,2}\\s+|([1-9])\\s+)?\\s*\\S{0,1}?(\\S{2,3})[.,]?\\s*(\\d{4})(?![0-9])");
    const auto month = static_cast<unsigned>(date.month());
    std::smatch m;
    // Each match is only a place to look: the next begins one character on, since a match that
    // began inside a number or in a garbled date may hide the one asked for.
    for (auto from = text.cbegin(); std::regex_search(from, text.cend(), m, kLoose); from = m[0].first + 1) {
        if (afterDigit(text, m[0].first) || afterAShortNumber(text, m[0].first)) continue;
        const auto& number = m[2].matched   ? m[2]
                             : m[3].matched ? m[3]
                             : m[4].matched ? m[4]
                             : m[5].matched ? m[5]
                                            : m[6];
        // A one-digit number glued to the day without the "/" is the month's only where it is that
        // number exactly, and only on the anniversary: elsewhere a stray digit as likely.
        const auto& bareGlued = m[7];
        const std::string dayRead = m[1].str();
        const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        const bool plain = dayRead.size() == 2 && std::ranges::all_of(dayRead, digit);
        if (!plain && !loosely) continue;
        // Letters read for the day's digits begin a word.
        const bool letters = dayRead.find_first_of("IL|TS") != std::string::npos;
        if (letters && m[0].first != text.cbegin() && std::isalnum(static_cast<unsigned char>(*(m[0].first - 1))))
            continue;
        if ((std::ranges::count(daysLookingLike(dayRead), static_cast<unsigned>(date.day())) ||
             (loosely && plain && noDayButOneDigitOff(dayRead, date.day()))) &&
            std::stoi(m[9].str()) == static_cast<int>(date.year()) &&
            (!number.matched || monthNumberNearly(monthDigits(number.str()), month)) &&
            (!bareGlued.matched || (loosely && std::stoi(bareGlued.str()) == static_cast<int>(month))) &&
            (monthNearly(m[8].str(), kMonthNames[month - 1]) || (loosely && garbledMonth(m[8].str()))))
            return true;
    }
    return false;
}

// Whether one of `lines` prints `date` nearly so.
bool printsNearly(const std::vector<std::string>& lines, std::chrono::year_month_day date, bool loosely = false) {
    return std::ranges::any_of(lines,
                               [&](const std::string& line) { return printsNearlyOnLine(line, date, loosely); });
}

// The years passports are issued for (6: Germany's for the young). A date whole years before the
// expiry by another span is more often a year misread ("17JUN2018" for 2016) than the issue.
constexpr int kValidYears[] = {5, 6, 10};
// No passport is issued longer before its expiry than this, the months left on an old passport
// that some issuers carry over included.
constexpr int kLongestValidYears = 11;

}  // namespace

std::string issueBeforeExpiry(const std::vector<std::string>& lines, const std::string& birth,
                              const std::string& expiry, std::chrono::year_month_day today) {
    using namespace std::chrono;
    auto parse = [](const std::string& iso) {
        return year_month_day{year(std::stoi(iso.substr(0, 4))),
                              month(static_cast<unsigned>(std::stoi(iso.substr(5, 2)))),
                              day(static_cast<unsigned>(std::stoi(iso.substr(8, 2))))};
    };
    if (birth.size() != 10 || expiry.size() != 10) return {};
    const auto born = sys_days(parse(birth));
    const auto until = parse(expiry);
    auto possible = [&](year_month_day issued) {
        return issued.ok() && sys_days(issued) > born && sys_days(issued) <= sys_days(today);
    };
    auto beforeExpiry = [&](const std::string& iso) {
        const auto issued = parse(iso);
        const int span = static_cast<int>(until.year()) - static_cast<int>(issued.year());
        if (!possible(issued) || std::ranges::count(kValidYears, span) == 0) return false;
        // 29 February plus whole years falls on 1 March.
        const auto anniversary = sys_days(year_month_day{until.year(), issued.month(), issued.day()});
        const auto off = (sys_days(until) - anniversary).count();
        return off >= -1 && off <= 0;
    };
    auto digitsOff = [](const std::string& a, const std::string& b) {
        return std::ranges::count_if(std::views::iota(std::size_t{0}, a.size()),
                                     [&](std::size_t k) { return a[k] != b[k]; });
    };
    // A date one digit off a proven one is that one misread ("7 AUG 2029" for 17 AUG 2029).
    auto misreadOf = [&](const std::string& a, const std::string& b) { return digitsOff(a, b) == 1; };
    // So is the date of birth two digits off, where that is too long before the expiry to be the
    // issue of a passport that ends then ("23 JAN 1975" for 25 JAN 1973).
    const auto earliestIssue =
        sys_days(year_month_day{until.year() - years(kLongestValidYears), until.month(), until.day()});
    auto birthMisread = [&](const std::string& d) {
        return misreadOf(d, birth) || (digitsOff(d, birth) == 2 && sys_days(parse(d)) < earliestIssue);
    };
    std::vector<std::string> issues, unexplained;
    std::vector<std::string> dates;
    for (const auto& line : lines) std::ranges::copy(datesIn(line), std::back_inserter(dates));
    for (auto& d : dates) {
        if (d == birth || d == expiry || std::ranges::count(issues, d) || std::ranges::count(unexplained, d)) continue;
        // A date no passport could have been issued on (after today, before birth) is no rival
        // of the issue: most often the expiry misread more than one digit ("228 /AUG 2037").
        if (beforeExpiry(d)) issues.push_back(d);
        else if (!birthMisread(d) && !misreadOf(d, expiry) && possible(parse(d))) unexplained.push_back(d);
    }
    if (issues.size() > 1) return {};
    // No date of issue read whole: the one date whole years before the expiry (or the day after
    // that) printed with its day and year exact and at most one letter of its month misread.
    auto printedNearly = [&]() -> std::string {
        std::string found;
        // Where the page prints the expiry a day late too ("22 DEC 2028" for 21 DEC 2028), its
        // reading adds one to days: a day after the anniversary is as likely the anniversary misread.
        const bool daysReadLate = printsNearly(lines, year_month_day{sys_days(until) + days(1)});
        for (int span : kValidYears)
            for (int dayAfter = 0; dayAfter <= (daysReadLate ? 0 : 1); ++dayAfter) {
                const auto start = sys_days(until) + days(dayAfter);
                const year_month_day shifted{start};
                const year_month_day issued{shifted.year() - years(span), shifted.month(), shifted.day()};
                // Read loosely only on the anniversary itself: the day after, a guess between two
                // conventions already, is the anniversary misread as often as not.
                if (!possible(issued) || !printsNearly(lines, issued, dayAfter == 0)) continue;
                if (!found.empty() && found != isoDate(issued)) return {};
                found = isoDate(issued);
            }
        return found;
    };
    // Nor nearly: a line read as the expiry's line is, save its year whole years earlier ("34 SEP
    // 2021" beside "34 SEP 2031" for 14 SEP): the page prints the expiry's day and month again,
    // misread alike, on the anniversary.
    auto twinOfExpiry = [&]() -> std::string {
        // The day and month before the year, the line beginning with the day's two digits: the
        // expiry's day, or no day at all. A glyph read as anything may hide another day ("2?" for
        // 21 and 22), and another day read may be printed so (the issue a day after the
        // anniversary, the expiry's day misread as it).
        static const std::regex kDayFirst("\\s*(\\d{2})\\D.*");
        const std::string expiryYear = std::to_string(static_cast<int>(until.year()));
        std::string found;
        for (const auto& line : lines) {
            const auto at = line.rfind(expiryYear);
            std::smatch day;
            const std::string before = at == std::string::npos ? std::string() : line.substr(0, at);
            if (!std::regex_match(before, day, kDayFirst)) continue;
            const int dayRead = std::stoi(day[1].str());
            if (dayRead != static_cast<int>(static_cast<unsigned>(until.day())) && dayRead >= 1 && dayRead <= 31)
                continue;
            for (int span : kValidYears) {
                const year_month_day issued{until.year() - years(span), until.month(), until.day()};
                const std::string twin =
                    before + std::to_string(static_cast<int>(issued.year())) + line.substr(at + expiryYear.size());
                if (!possible(issued) || std::ranges::find(lines, twin) == lines.end()) continue;
                if (!found.empty() && found != isoDate(issued)) return {};
                found = isoDate(issued);
            }
        }
        return found;
    };
    auto found = issues.empty() ? printedNearly() : issues.front();
    if (found.empty() && issues.empty()) found = twinOfExpiry();
    // The issue's date read a second time with one digit wrong ("1110 /OCT" for "01 10 /OCT",
    // "1L7JUN2016" for 17JUN2016), or as a bilingual date whose day lost its first digit and took
    // the month's one-digit number ("O24 APR 2019" for 02 4月 /APR read as 24 APR), is no rival of it.
    auto gluedMisreadOf = [](const std::string& d, const std::string& of) {
        return d.substr(0, 8) == of.substr(0, 8) && of[5] == '0' && d[8] == of[9] && d[9] == of[6];
    };
    if (found.empty() || std::ranges::any_of(unexplained, [&](const std::string& d) {
            return !misreadOf(d, found) && !gluedMisreadOf(d, found);
        }))
        return {};
    return found;
}

std::string printedBirthDate(const std::vector<std::string>& lines, std::chrono::year_month_day today) {
    using namespace std::chrono;
    // Whether the page also prints the other end of a passport's validity that `date` begins or
    // ends: whole years on or back, some issuers ending it the day before. Only the anniversary
    // may be read loosely, as for a date of issue.
    auto pairedAsValidity = [&](year_month_day date) {
        return std::ranges::any_of(kValidYears, [&](int span) {
            const auto later = sys_days(year_month_day{date.year() + years(span), date.month(), date.day()});
            const auto earlier = sys_days(year_month_day{date.year() - years(span), date.month(), date.day()});
            return printsNearly(lines, year_month_day{later}, true) ||
                   printsNearly(lines, year_month_day{later - days(1)}) ||
                   printsNearly(lines, year_month_day{earlier}, true) ||
                   printsNearly(lines, year_month_day{earlier + days(1)});
        });
    };
    return firstDate(joinWords(lines), [&](year_month_day date) { return date <= today && !pairedAsValidity(date); });
}

std::string mrzPassportNumber(const std::vector<std::string>& mrz) {
    auto l2 = secondMrzLine(mrz);
    if (l2.size() < 10 || !mrz::checks(l2.substr(0, 9), l2[9])) return {};
    return replaceAll(l2.substr(0, 9), "<", "");
}

std::string mrzDateOfBirth(const std::vector<std::string>& mrz, std::chrono::year_month_day today) {
    return dateOfBirthOfLine2(secondMrzLine(mrz), today);
}

std::string mrzSex(const std::vector<std::string>& mrz) {
    auto l2 = secondMrzLine(mrz);
    if (l2.size() < 21 || !line2Aligned(l2)) return {};
    return sexOfLine2(l2);
}

std::string mrzDateOfExpiry(const std::vector<std::string>& mrz) { return dateOfExpiryOfLine2(secondMrzLine(mrz)); }

}  // namespace passport

PassportProfile parseFromText(const std::string& text, std::chrono::year_month_day today) {
    using namespace passport;
    auto lines = workingLines(text);
    auto mrz = mrzLines(lines);
    std::string joined = joinWords(lines);

    PassportProfile p;
    p.id = "";
    p.issuingCountry = findIssuingCountry(mrz);
    auto name = findMrzName(mrz, p.issuingCountry);
    p.lastName = name.surname;
    p.firstName = name.givenNames;
    auto byWords = findNationality(lines);
    p.nationality = byWords != "UNKNOWN" ? byWords : findNationalityFromMrz(mrz);
    p.passportNo = findPassportNumber(joined);
    if (p.passportNo.empty()) p.passportNo = mrzPassportNumber(mrz);
    p.gender = findSex(joined);
    if (p.gender.empty()) p.gender = mrzSex(mrz);
    if (p.gender.empty()) p.gender = "Female";
    p.dateOfBirth = mrzDateOfBirth(mrz, today);
    if (p.dateOfBirth.empty()) p.dateOfBirth = findDate(joined, today);
    p.dateOfExpiry = mrzDateOfExpiry(mrz);
    if (p.dateOfExpiry.empty()) p.dateOfExpiry = kFixedDateOfExpiry;
    return p;
}

PassportProfile parseFromText(const std::string& text) {
    auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return parseFromText(text, std::chrono::year_month_day(now));
}

std::string fieldSourceName(FieldSource source) {
    switch (source) {
        case FieldSource::Mrz: return "mrz";
        case FieldSource::PrintedPage: return "printedPage";
        case FieldSource::NotFound: break;
    }
    return "notFound";
}

namespace {

bool isMrzText(const std::string& s) {
    return std::ranges::all_of(s, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '<'; });
}

// "?" is the recogniser's mark for a glyph it cannot vouch for.
constexpr char kUnsure = '?';

// A TD3 second line whose field and composite check digits all hold. The recogniser may leave
// cells of the nationality and of the document number open: the other fields keep their own check digits, and the
// composite must still agree with the number's own.
bool provenLine2(std::string l2) {
    if (l2.size() != 44) return false;
    // No check digit covers the nationality: left open, it is only not found.
    std::replace(l2.begin() + 10, l2.begin() + 13, kUnsure, '<');
    if (!isMrzText(l2.substr(9))) return false;
    auto number = l2.substr(0, 9);
    if (number.find(kUnsure) == std::string::npos)
        return mrz::checks(number, l2[9]) && mrz::checks(l2.substr(13, 6), l2[19]) &&
               mrz::checks(l2.substr(21, 6), l2[27]) && mrz::checks(l2.substr(28, 14), l2[42]) &&
               mrz::checks(l2.substr(0, 10) + l2.substr(13, 7) + l2.substr(21, 22), l2[43]);
    std::ranges::replace(number, kUnsure, '<');
    if (!isMrzText(number)) return false;
    // The open cells weigh the same in the number's check and in the composite (it starts with
    // the number), and can make up any remainder: both must lack the same amount.
    auto digit = [](char c) { return c == '<' ? 0 : c >= '0' && c <= '9' ? c - '0' : -1; };
    if (digit(l2[9]) < 0 || digit(l2[43]) < 0) return false;
    auto composite = number + l2.substr(9, 1) + l2.substr(13, 7) + l2.substr(21, 22);
    auto lack = [](int sum, int want) { return (want - sum + 10) % 10; };
    return mrz::checks(l2.substr(13, 6), l2[19]) && mrz::checks(l2.substr(21, 6), l2[27]) &&
           mrz::checks(l2.substr(28, 14), l2[42]) &&
           lack(*mrz::checkDigit(number), digit(l2[9])) == lack(*mrz::checkDigit(composite), digit(l2[43]));
}

// Line 1 has no check digit: it must obey its field rules (document code P, an issuing state
// ICAO knows, letters and fillers only, a surname before "<<"). Name letters the recogniser
// left open leave their part of the name unproven, not the line.
bool provenLine1(const std::string& l1) {
    if (l1.size() != 44 || l1[0] != 'P' || !icao::byCode(l1.substr(2, 3))) return false;
    if (!std::ranges::all_of(l1.substr(0, 5), [](char c) { return (c >= 'A' && c <= 'Z') || c == '<'; })) return false;
    if (!std::ranges::all_of(l1, [](char c) { return (c >= 'A' && c <= 'Z') || c == '<' || c == kUnsure; }))
        return false;
    auto sep = l1.find("<<", 5);
    return sep != std::string::npos && sep > 5;
}

// A proven name part: none of its letters left open.
std::string provenNamePart(const std::string& part) {
    return part.find(kUnsure) == std::string::npos ? joinWords(splitWhitespace(replaceAll(part, "<", " ")))
                                                     : std::string();
}

// A name read by the printed-text rules counts only when it is made of MRZ letters.
bool plausibleName(const std::string& s) {
    return s != "UNKNOWN" && !s.empty() &&
           std::ranges::all_of(s, [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; });
}

using Candidates = std::initializer_list<std::pair<std::string, FieldSource>>;

// The first candidate with a value gives the field and its source; with none it is not found.
void pick(PassportReading& r, const char* field, std::string PassportProfile::*member, Candidates candidates) {
    r.profile.*member = {};
    r.sources[field] = FieldSource::NotFound;
    for (const auto& [value, source] : candidates) {
        if (value.empty()) continue;
        r.profile.*member = value;
        r.sources[field] = source;
        return;
    }
}

}  // namespace

PassportReading readPassportText(const std::string& text, std::chrono::year_month_day today) {
    using namespace passport;
    constexpr auto Mrz = FieldSource::Mrz;
    constexpr auto Printed = FieldSource::PrintedPage;
    auto lines = workingLines(text);
    auto mrz = mrzLines(lines);
    std::string joined = joinWords(lines);
    // A number the printed page gives is none of the zone's lines: those run it into its check digit.
    std::vector<std::string> printedLines = lines;
    std::erase_if(printedLines, [](const std::string& l) { return l.find("<<") != std::string::npos; });

    // Any line may be the proven line 2 (a full one need not hold "<<"); line 1 is the one before.
    std::string l1, l2;
    for (std::size_t i = 0; i < lines.size() && l2.empty(); ++i) {
        if (!provenLine2(asciiByChar(lines[i]))) continue;
        l2 = asciiByChar(lines[i]);
        if (i > 0 && provenLine1(asciiByChar(lines[i - 1]))) l1 = asciiByChar(lines[i - 1]);
    }
    PassportReading r;
    r.mrzProven = !l2.empty();

    // Codes of the printed-text rules count only when ICAO knows them.
    auto knownCode = [](const std::string& field) {
        const auto* c = icao::byCode(field);
        return c ? std::string(c->code) : std::string();
    };
    std::string provenIssuer, provenSurname, provenGiven;
    if (!l1.empty()) {
        provenIssuer = knownCode(l1.substr(2, 3));
        auto sep = l1.find("<<", 5);
        provenSurname = provenNamePart(l1.substr(5, sep - 5));
        provenGiven = provenNamePart(l1.substr(sep + 2));
    }
    const auto issuerByRule = findIssuingCountry(mrz);
    const bool ruleIssuerRead = !mrz.empty() && startsWith(mrz.front(), "P") && charCount(mrz.front()) >= 5;
    pick(r, "issuingCountry", &PassportProfile::issuingCountry,
         {{provenIssuer, Mrz}, {ruleIssuerRead ? knownCode(issuerByRule) : "", Printed}});

    auto name = findMrzName(mrz, issuerByRule);
    const bool nameByRule = plausibleName(name.surname) && plausibleName(name.givenNames);
    pick(r, "lastName", &PassportProfile::lastName,
         {{provenSurname, Mrz}, {nameByRule && l1.empty() ? name.surname : "", Printed}});
    pick(r, "firstName", &PassportProfile::firstName,
         {{provenGiven, Mrz}, {nameByRule && l1.empty() ? name.givenNames : "", Printed}});

    auto byWords = findNationality(lines);
    pick(r, "nationality", &PassportProfile::nationality,
         {{l2.empty() ? "" : knownCode(l2.substr(10, 3)), Mrz},
          {byWords != "UNKNOWN" ? byWords : "", Printed},
          {knownCode(findNationalityFromMrz(mrz)), Printed}});

    // Beside a proven zone whose number is left open, a printed number counts only where the zone
    // allows it: the cells it is sure of, and the number's check digit.
    auto zoneAllows = [&](std::string number) {
        if (l2.empty()) return number;
        if (number.size() > 9) return std::string();
        std::string cells = number;
        cells.resize(9, '<');
        for (std::size_t i = 0; i < 9; ++i)
            if (l2[i] != kUnsure && l2[i] != cells[i]) return std::string();
        return mrz::checks(cells, l2[9]) ? number : std::string();
    };
    // Fillers only pad a number at its end: one inside it is a glyph misread (C as "<"), and the
    // check digits may hold all the same.
    auto zoneNumber = [&]() {
        const auto cells = l2.substr(0, 9);
        const auto end = cells.find('<');
        if (cells.find(kUnsure) != std::string::npos ||
            (end != std::string::npos && cells.find_first_not_of('<', end) != std::string::npos))
            return std::string();
        return cells.substr(0, end);
    };
    pick(r, "passportNo", &PassportProfile::passportNo,
         {{l2.empty() ? "" : zoneNumber(), Mrz},
          {zoneAllows(findPassportNumber(joinWords(printedLines))), Printed},
          {zoneAllows(mrzPassportNumber(mrz)), Printed}});
    pick(r, "gender", &PassportProfile::gender,
         {{l2.empty() ? "" : sexOfLine2(l2), Mrz}, {findSex(joined), Printed}, {mrzSex(mrz), Printed}});
    // Beside a zone whose birth date is left open, a printed birth date counts only where the
    // zone's sure cells allow it ("62?81?" for 19 AUG 1962): the page's other dates, misread, pass
    // for it more often than it is read.
    auto zoneAllowsBirth = [&](std::string iso) {
        const auto line2 = secondMrzLine(mrz);
        if (iso.size() != 10 || line2.size() != 44) return iso;
        const std::string cells = iso.substr(2, 2) + iso.substr(5, 2) + iso.substr(8, 2);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (line2[13 + i] != kUnsure && line2[13 + i] != cells[i]) return std::string();
        return iso;
    };
    pick(r, "dateOfBirth", &PassportProfile::dateOfBirth,
         {{dateOfBirthOfLine2(l2, today), Mrz},
          {mrzDateOfBirth(mrz, today), Printed},
          {zoneAllowsBirth(printedBirthDate(lines, today)), Printed}});
    pick(r, "dateOfExpiry", &PassportProfile::dateOfExpiry,
         {{dateOfExpiryOfLine2(l2), Mrz}, {mrzDateOfExpiry(mrz), Printed}});
    // No check digit covers these: only the printed page gives them.
    auto printedOnly = [&](const char* field, std::optional<std::string> PassportProfile::*member, std::string value) {
        r.sources[field] = value.empty() ? FieldSource::NotFound : Printed;
        if (!value.empty()) r.profile.*member = std::move(value);
    };
    auto issued = findDateOfIssue(lines);
    if (issued.empty() && !l2.empty())
        issued = issueBeforeExpiry(lines, dateOfBirthOfLine2(l2, today), dateOfExpiryOfLine2(l2), today);
    auto place = findPlaceOfBirth(lines);
    if (place.empty() && !l2.empty()) place = placeBetweenDates(lines, dateOfBirthOfLine2(l2, today), issued);
    printedOnly("placeOfBirth", &PassportProfile::placeOfBirth, place);
    printedOnly("dateOfIssue", &PassportProfile::dateOfIssue, issued);
    return r;
}

}  // namespace pelmora
