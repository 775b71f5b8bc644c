#pragma once
// What the profile editor holds and checks, without a display: the texts of the fields, where a
// passport reading found each one, and the messages shown at the fields.
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/profiles/profile.h"

namespace pelmora {

// The editor's fields, named as the record's fields are.
enum class ProfileField {
    lastName,
    firstName,
    passportNo,
    nationality,
    issuingCountry,
    gender,
    dateOfBirth,
    dateOfIssue,
    dateOfExpiry,
    placeOfBirth,
    countryOfResidence,
    cityOfResidence,
    occupation,
    email,
};
inline constexpr std::size_t kProfileFieldCount = 14;
std::string_view fieldName(ProfileField field);

// How a field of a passport reading is marked for the traveller to check.
enum class FieldMark {
    None,      // typed or kept from the stored record
    Proven,    // the machine-readable lines' check digits prove it
    CheckIt,   // read from the printed page only
    NotFound,  // the reading has no value for it
};

struct FieldMessage {
    enum class Kind { Error, Warning };
    ProfileField field;
    Kind kind;
    std::string text;
    bool operator==(const FieldMessage&) const = default;
};

// The MRZ spelling of a name: upper case A–Z and spaces, letters with marks written as ICAO
// 9303 writes them (Ü → UE, ß → SS, É → E); nothing when a letter has no Latin spelling.
std::optional<std::string> mrzSpelling(std::string_view name);

class ProfileEditorModel {
public:
    // An empty record: "New profile".
    ProfileEditorModel();
    // Editing `record`; saving keeps its id (empty for a record not yet stored).
    explicit ProfileEditorModel(const PassportProfile& record);

    const std::string& text(ProfileField field) const { return texts_[index(field)]; }
    // The country of residence follows the nationality until it is set on its own.
    void setText(ProfileField field, std::string value);

    const std::vector<std::string>& phones() const { return phones_; }
    void addPhone(std::string number);
    void removePhone(std::size_t at);
    void movePhone(std::size_t from, std::size_t to);  // `to` is the place it ends at
    void setPhone(std::size_t at, std::string number);

    FieldMark mark(ProfileField field) const;
    void setMark(ProfileField field, FieldMark mark) { marks_[field] = mark; }
    // A line over the fields, e.g. why every field needs checking.
    const std::string& notice() const { return notice_; }
    void setNotice(std::string text) { notice_ = std::move(text); }
    bool isNew() const { return id_.empty(); }
    // The traveller's saved receipts and confirmations, newest first, shown with "Open".
    const std::vector<std::string>& documents() const { return documents_; }
    void setDocuments(std::vector<std::string> paths) { documents_ = std::move(paths); }

    // Every message, in field order; errors keep the record from being saved, warnings do not.
    std::vector<FieldMessage> check(std::chrono::year_month_day today) const;
    // The record to store, in the spelling the forms want (the nationality as its word, the other
    // countries as codes, no residence when it is the nationality); nothing while an error stands.
    std::optional<PassportProfile> result(std::chrono::year_month_day today) const;

private:
    static std::size_t index(ProfileField f) { return static_cast<std::size_t>(f); }

    std::string id_;
    std::array<std::string, kProfileFieldCount> texts_;
    std::vector<std::string> phones_;
    std::map<ProfileField, FieldMark> marks_;
    std::string notice_;
    std::vector<std::string> documents_;
    bool residenceFollowsNationality_ = true;
};

}  // namespace pelmora
