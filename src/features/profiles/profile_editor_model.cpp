/*
 * Holds an edited passport profile as plain texts, checks them and converts them back into a
 * record. The constructor turns stored countries into codes, setText() keeps the residence in step
 * with the nationality, and check() lists the messages for the texts as they stand. result() runs
 * check() first and builds a record only when no error is among them, so trimming, upper-casing
 * and the nationality's word are applied on the way out and not while the traveller types.
 */
#include "features/profiles/profile_editor_model.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "core/calendar.h"
#include "core/i18n.h"
#include "core/icao_countries.h"
#include "core/text.h"

namespace pelmora {
namespace {

using Kind = FieldMessage::Kind;

constexpr gunichar kRightQuote = 0x2019;

// Words separated by single spaces.
std::string collapseSpaces(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A gap counts only once something has been written, and is written only before the
            // next character, so blanks at both ends vanish: "  ANNA \t MARIA " gives "ANNA
            // MARIA".
            gap = !out.empty();
            continue;
        }
        if (gap) out.push_back(' ');
        gap = false;
        out.push_back(c);
    }
    return out;
}

std::string nameForRecord(std::string_view s) { return collapseSpaces(upperUtf8(s)); }

// ICAO 9303's spellings of the letters that are more than a base letter with a mark.
const char* icaoLetter(gunichar c) {
    switch (c) {
        case 0x00C4: return "AE";  // Ä
        case 0x00C5: return "AA";  // Å
        case 0x00C6: return "AE";  // Æ
        case 0x00D6: return "OE";  // Ö
        case 0x00D8: return "OE";  // Ø
        case 0x00DC: return "UE";  // Ü
        case 0x00DE: return "TH";  // Þ
        case 0x0152: return "OE";  // Œ
        case 0x0132: return "IJ";  // Ĳ
        case 0x1E9E: return "SS";  // ẞ
        case 0x00D0: return "D";   // Ð
        case 0x0110: return "D";   // Đ
        case 0x0126: return "H";   // Ħ
        case 0x0141: return "L";   // Ł
        case 0x013F: return "L";   // Ŀ
        case 0x014A: return "N";   // Ŋ
        default: return nullptr;
    }
}

// Combining marks are accepted beside letters, so a name typed as base letter plus mark passes
// like its precomposed form. Digits and full stops are refused.
bool nameCharacter(gunichar c) {
    return g_unichar_isalpha(c) || g_unichar_ismark(c) || c == ' ' || c == '-' || c == '\'' || c == kRightQuote;
}

// Adds at most one message for a name. An empty one is an error only if `required`, a character
// outside nameCharacter() is an error, and a spelling that differs from the MRZ's is a warning,
// which does not stop saving.
void checkName(ProfileField field, const std::string& value, bool required, std::vector<FieldMessage>& out) {
    const std::string name = trim(value);
    if (name.empty()) {
        if (required) out.push_back({field, Kind::Error, _("Enter the surname as the passport writes it")});
        return;
    }
    for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p))
        if (!nameCharacter(g_utf8_get_char(p))) {
            out.push_back({field, Kind::Error, _("A name holds letters only")});
            return;
        }
    // Both sides are upper-cased and have their spaces collapsed, so case and spacing cause no
    // warning. "Jürgen" is compared as JUERGEN against JÜRGEN and "Anne-Marie" as ANNE MARIE
    // against ANNE-MARIE, so both are warned about.
    const auto spelled = mrzSpelling(name);
    if (!spelled)
        out.push_back(
            {field, Kind::Warning, _("The forms want the Latin letters of the passport's machine-readable lines")});
    else if (*spelled != nameForRecord(name))
        out.push_back({field, Kind::Warning,
                       formatText(_("The forms want the spelling of the passport's machine-readable lines: %s"),
                                  spelled->c_str())});
}

const char* kDateForm = N_("Enter a real date as YYYY-MM-DD");

// The date of a filled date field; an unreadable one gets its message.
std::optional<std::chrono::year_month_day> checkDate(ProfileField field, const std::string& value,
                                                     const char* missing, std::vector<FieldMessage>& out) {
    // `missing` also decides whether the field is optional: with a null pointer an empty text
    // passes without a message. It arrives marked with N_ and is translated here, at the time of
    // use.
    const std::string text = trim(value);
    if (text.empty()) {
        if (missing) out.push_back({field, Kind::Error, _(missing)});
        return std::nullopt;
    }
    auto date = parseIsoDate(text);
    if (!date) out.push_back({field, Kind::Error, _(kDateForm)});
    return date;
}

// The ICAO code of a stored country: a code, a nationality word ("CHINESE") or a name; an
// unknown value stays as it is and is asked for again.
std::string countryCode(const std::string& stored) {
    // The code is tried first, so a value that is already a code is settled before the words and
    // names are searched.
    const icao::Country* c = icao::byCode(stored);
    if (!c) c = icao::byNationality(stored);
    if (!c) c = icao::byName(stored);
    return c ? std::string(c->code) : stored;
}

// The nationality as the reader and the seed store it, a word ("CHINESE"); the code where the
// table has no word or shares it with another country (CONGOLESE), so that it opens as it was.
std::string nationalityForRecord(const std::string& code) {
    const icao::Country* c = icao::byCode(code);
    // The pointers are compared to see whether the word leads back to the same table entry. If it
    // does not, countryCode() would open the record with another country, so the code is stored.
    if (!c || c->nationality.empty() || icao::byNationality(c->nationality) != c) return code;
    return std::string(c->nationality);
}

bool before(std::chrono::year_month_day a, std::chrono::year_month_day b) {
    return std::chrono::sys_days(a) < std::chrono::sys_days(b);
}

}  // namespace

std::string_view fieldName(ProfileField field) {
    // The order must match ProfileField, whose value is the index. The names are also the keys
    // looked up in a reading's sources, so a changed spelling would lose that field's mark.
    static constexpr std::string_view kNames[kProfileFieldCount] = {
        "lastName",     "firstName",   "passportNo",    "nationality",  "issuingCountry",    "gender",
        "dateOfBirth",  "dateOfIssue", "dateOfExpiry",  "placeOfBirth", "countryOfResidence",
        "cityOfResidence", "occupation",  "email"};
    return kNames[static_cast<std::size_t>(field)];
}

std::optional<std::string> mrzSpelling(std::string_view name) {
    const std::string upper = upperUtf8(name);  // ß becomes SS here
    std::string out;
    for (const char* p = upper.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c == ' ' || c == '-') {
            out.push_back(' ');  // the MRZ writes both as its filler
        } else if (c == '\'' || c == kRightQuote || g_unichar_ismark(c)) {
            continue;  // left out
        } else if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c));
        } else if (const char* spelled = icaoLetter(c)) {
            out += spelled;
        } else {
            gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
            // The full decomposition puts the base letter first and its marks after it: É gives E
            // and an acute accent, and E is kept. A letter whose base is outside A to Z, such as a
            // Cyrillic one, makes the whole name unspellable.
            const gsize n = g_unichar_fully_decompose(c, FALSE, parts, G_UNICHAR_MAX_DECOMPOSITION_LENGTH);
            if (n == 0 || parts[0] < 'A' || parts[0] > 'Z') return std::nullopt;
            out.push_back(static_cast<char>(parts[0]));
        }
    }
    // A hyphen with spaces around it has become three spaces by now: "ANNA - MARIA" ends as "ANNA
    // MARIA".
    return collapseSpaces(out);
}

ProfileEditorModel::ProfileEditorModel() = default;

ProfileEditorModel::ProfileEditorModel(const PassportProfile& record) : id_(record.id) {
    texts_[index(ProfileField::lastName)] = record.lastName;
    texts_[index(ProfileField::firstName)] = record.firstName;
    texts_[index(ProfileField::passportNo)] = record.passportNo;
    // Countries are held as codes while editing, because check() accepts nothing else. A value the
    // table does not know is kept and gets the error there.
    texts_[index(ProfileField::nationality)] = countryCode(record.nationality);
    texts_[index(ProfileField::issuingCountry)] = countryCode(record.issuingCountry);
    texts_[index(ProfileField::gender)] = record.gender;
    texts_[index(ProfileField::dateOfBirth)] = record.dateOfBirth;
    texts_[index(ProfileField::dateOfIssue)] = record.dateOfIssue.value_or("");
    texts_[index(ProfileField::dateOfExpiry)] = record.dateOfExpiry;
    texts_[index(ProfileField::placeOfBirth)] = record.placeOfBirth.value_or("");
    texts_[index(ProfileField::countryOfResidence)] = countryCode(record.residence());
    // A record without its own residence shows the nationality through residence(), so the two
    // texts agree and the residence goes on following. A stored residence that equals the
    // nationality is treated the same way.
    residenceFollowsNationality_ = text(ProfileField::countryOfResidence) == text(ProfileField::nationality);
    texts_[index(ProfileField::cityOfResidence)] = record.cityOfResidence.value_or("");
    texts_[index(ProfileField::occupation)] = record.occupation.value_or("");
    texts_[index(ProfileField::email)] = record.email.value_or("");
    phones_ = record.phones();
}

void ProfileEditorModel::setText(ProfileField field, std::string value) {
    // Clearing the residence, or choosing the nationality's country again, resumes the following.
    // With CHN as nationality, a residence of THA stays when the nationality changes; after it is
    // cleared, the next nationality fills it again.
    if (field == ProfileField::countryOfResidence)
        residenceFollowsNationality_ = value.empty() || value == text(ProfileField::nationality);
    // The copy has to be taken before `value` is moved into its own field below.
    if (field == ProfileField::nationality && residenceFollowsNationality_)
        texts_[index(ProfileField::countryOfResidence)] = value;
    texts_[index(field)] = std::move(value);
}

void ProfileEditorModel::addPhone(std::string number) { phones_.push_back(std::move(number)); }

void ProfileEditorModel::removePhone(std::size_t at) {
    // An index past the end is ignored here, as in movePhone() and setPhone().
    if (at < phones_.size()) phones_.erase(phones_.begin() + static_cast<long>(at));
}

void ProfileEditorModel::movePhone(std::size_t from, std::size_t to) {
    if (from >= phones_.size() || to >= phones_.size() || from == to) return;
    auto number = std::move(phones_[from]);
    // After the erase, inserting at `to` makes it the final place in both directions: moving 0 to
    // 2 in A, B, C gives B, C, A, and moving 2 to 0 gives C, A, B. `to` was below the old size, so
    // it is at most the new end.
    phones_.erase(phones_.begin() + static_cast<long>(from));
    phones_.insert(phones_.begin() + static_cast<long>(to), std::move(number));
}

void ProfileEditorModel::setPhone(std::size_t at, std::string number) {
    if (at < phones_.size()) phones_[at] = std::move(number);
}

FieldMark ProfileEditorModel::mark(ProfileField field) const {
    auto it = marks_.find(field);
    return it == marks_.end() ? FieldMark::None : it->second;
}

std::vector<FieldMessage> ProfileEditorModel::check(std::chrono::year_month_day today) const {
    std::vector<FieldMessage> out;
    checkName(ProfileField::lastName, text(ProfileField::lastName), true, out);
    checkName(ProfileField::firstName, text(ProfileField::firstName), false, out);

    static const std::regex kPassportNo("[A-Za-z0-9]{1,9}");
    const std::string number = trim(text(ProfileField::passportNo));
    if (number.empty()) out.push_back({ProfileField::passportNo, Kind::Error, _("Enter the passport number")});
    else if (!std::regex_match(number, kPassportNo))
        out.push_back({ProfileField::passportNo, Kind::Error, _("A passport number is 1 to 9 letters or digits")});

    for (auto field : {ProfileField::nationality, ProfileField::issuingCountry, ProfileField::countryOfResidence}) {
        const std::string code = trim(text(field));
        const bool optional = field == ProfileField::countryOfResidence;  // empty: the nationality
        if ((code.empty() && !optional) || (!code.empty() && !icao::byCode(code)))
            out.push_back({field, Kind::Error, _("Choose a country from the list")});
    }

    // The stored words are compared exactly, without trimming or case folding, so "M" or "male"
    // counts as no choice.
    const std::string& sex = text(ProfileField::gender);
    if (sex != "Male" && sex != "Female")
        out.push_back({ProfileField::gender, Kind::Error, _("Choose Male or Female")});

    auto birth =
        checkDate(ProfileField::dateOfBirth, text(ProfileField::dateOfBirth), N_("Enter the date of birth"), out);
    // A birth date equal to today is refused as well. An unreadable date has its message already
    // and skips this test.
    if (birth && !before(*birth, today))
        out.push_back({ProfileField::dateOfBirth, Kind::Error, _("The date of birth must be in the past")});
    auto issue = checkDate(ProfileField::dateOfIssue, text(ProfileField::dateOfIssue), nullptr, out);
    auto expiry =
        checkDate(ProfileField::dateOfExpiry, text(ProfileField::dateOfExpiry), N_("Enter the date of expiry"), out);
    // Needs both dates, so a missing date of issue causes no complaint. An expiry on the day of
    // issue is an error, and it is reported at the expiry.
    if (issue && expiry && !before(*issue, *expiry))
        out.push_back(
            {ProfileField::dateOfExpiry, Kind::Error, _("The date of expiry must come after the date of issue")});

    // The forms check the address's shape; one typed wrong is caught here, not on the form.
    static const std::regex kEmail(R"([^@\s]+@[^@\s]+\.[^@\s.]+)");
    const std::string email = trim(text(ProfileField::email));
    if (!email.empty() && !std::regex_match(email, kEmail))
        out.push_back({ProfileField::email, Kind::Error, "Enter an e-mail address such as name@example.com"});

    // The checks above do not run in field order: the residence is checked before the sex but
    // comes after it in ProfileField. The stable sort keeps the order of messages within a field,
    // which matters because the screen shows a field's first one.
    std::stable_sort(out.begin(), out.end(),
                     [](const FieldMessage& a, const FieldMessage& b) { return index(a.field) < index(b.field); });
    return out;
}

std::optional<PassportProfile> ProfileEditorModel::result(std::chrono::year_month_day today) const {
    // Warnings pass, so a name the forms would spell differently can still be saved.
    for (const auto& m : check(today))
        if (m.kind == Kind::Error) return std::nullopt;
    auto optionalText = [&](ProfileField f) -> std::optional<std::string> {
        std::string t = trim(text(f));
        return t.empty() ? std::nullopt : std::optional<std::string>(std::move(t));
    };
    PassportProfile p;
    p.id = id_;
    // The name keeps its own letters: "Jürgen" is stored as JÜRGEN, not in the MRZ spelling that
    // the warning suggests.
    p.lastName = nameForRecord(text(ProfileField::lastName));
    p.firstName = nameForRecord(text(ProfileField::firstName));
    p.passportNo = upperUtf8(trim(text(ProfileField::passportNo)));
    const std::string nationality = trim(text(ProfileField::nationality));
    const std::string residence = trim(text(ProfileField::countryOfResidence));
    p.nationality = nationalityForRecord(nationality);
    p.issuingCountry = trim(text(ProfileField::issuingCountry));
    // Leaving the residence absent makes residence() answer with the nationality, so a later
    // change of nationality carries over to it.
    if (!residence.empty() && residence != nationality) p.countryOfResidence = residence;
    p.gender = text(ProfileField::gender);
    p.dateOfBirth = trim(text(ProfileField::dateOfBirth));
    p.dateOfIssue = optionalText(ProfileField::dateOfIssue);
    p.dateOfExpiry = trim(text(ProfileField::dateOfExpiry));
    p.placeOfBirth = optionalText(ProfileField::placeOfBirth);
    p.cityOfResidence = optionalText(ProfileField::cityOfResidence);
    p.occupation = optionalText(ProfileField::occupation);
    p.email = optionalText(ProfileField::email);
    std::vector<std::string> phones;
    for (const auto& n : phones_) {
        std::string t = trim(n);
        // Compared after trimming, so " 123" and "123" are one number. The first keeps its place,
        // and rows left empty are dropped.
        if (!t.empty() && std::find(phones.begin(), phones.end(), t) == phones.end()) phones.push_back(std::move(t));
    }
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::move(phones));
    return p;
}

}  // namespace pelmora
