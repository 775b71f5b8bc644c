/*
 * Keeps profiles in a vector of shared pointers to const records. Stored records are not edited in
 * place: addPhoneNumber and replace build a new one and swap the pointer in its slot, so a list
 * handed out earlier keeps showing the old data. An id that matches nothing leaves the store as it
 * was.
 */
#include "features/profiles/profile_repository.h"

#include <algorithm>

#include "core/text.h"
#include "core/uuid.h"

namespace pelmora {

PassportProfile seedProfile() {
    PassportProfile p;
    p.id = "seed-1";
    p.passportNo = "KT5092714";
    p.issuingCountry = "CHN";
    p.nationality = "CHINESE";
    p.firstName = "MARIVEN";
    p.lastName = "KESSLOW";
    p.gender = "Female";
    p.dateOfBirth = "1968-03-22";
    p.placeOfBirth = "ORVALE";
    p.dateOfIssue = "2025-04-08";
    p.dateOfExpiry = kFixedDateOfExpiry;
    return p;
}

InMemoryProfileRepository::InMemoryProfileRepository() {
    // Bypasses add(), so the seed keeps its fixed id.
    profiles_.push_back(std::make_shared<const PassportProfile>(seedProfile()));
}

// Copies the pointers, not the records.
ProfileList InMemoryProfileRepository::list() const {
    return std::make_shared<const std::vector<ProfilePtr>>(profiles_);
}

ProfilePtr InMemoryProfileRepository::add(const PassportProfile& profile) {
    PassportProfile copy = profile;
    // Any incoming id is overwritten, so adding an exported record again makes a second profile
    // instead of a clash.
    copy.id = makeUuidV4();
    if (copy.dateOfExpiry.empty()) copy.dateOfExpiry = kFixedDateOfExpiry;
    auto stored = std::make_shared<const PassportProfile>(std::move(copy));
    profiles_.push_back(stored);
    return stored;
}

void InMemoryProfileRepository::remove(const std::string& id) {
    std::erase_if(profiles_, [&](const ProfilePtr& p) { return p->id == id; });
}

void InMemoryProfileRepository::addPhoneNumber(const std::string& id, const std::string& phone) {
    std::string number = trim(phone);
    if (number.empty()) return;
    auto it = std::find_if(profiles_.begin(), profiles_.end(),
                           [&](const ProfilePtr& p) { return p->id == id; });
    if (it == profiles_.end()) return;
    // The stored numbers are tidied along the way: " 123 " and "" with 456 added become 123 and
    // 456.
    std::vector<std::string> cleaned;
    for (const auto& n : (*it)->phones()) {
        std::string t = trim(n);
        if (!t.empty()) cleaned.push_back(std::move(t));
    }
    // Compares the trimmed text exactly, so the same digits with different inner spacing count as
    // two numbers. Returning here also leaves the stored list untidied.
    if (std::find(cleaned.begin(), cleaned.end(), number) != cleaned.end()) return;
    cleaned.push_back(number);
    PassportProfile updated = **it;
    updated.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::move(cleaned));
    *it = std::make_shared<const PassportProfile>(std::move(updated));
}

// Stores the record as given: unlike add(), it keeps the id and does not fill in an empty expiry.
ProfilePtr InMemoryProfileRepository::replace(const PassportProfile& profile) {
    auto it = std::find_if(profiles_.begin(), profiles_.end(),
                           [&](const ProfilePtr& p) { return p->id == profile.id; });
    if (it == profiles_.end()) return nullptr;
    *it = std::make_shared<const PassportProfile>(profile);
    return *it;
}

}  // namespace pelmora
