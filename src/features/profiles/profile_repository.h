#pragma once
#include <string>

#include "features/profiles/profile.h"

namespace pelmora {

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;
    // A new read-only snapshot on every call.
    virtual ProfileList list() const = 0;
    virtual ProfilePtr add(const PassportProfile& profile) = 0;
    virtual void remove(const std::string& id) = 0;  // the store's "delete"
    virtual void addPhoneNumber(const std::string& id, const std::string& phone) = 0;
    // Puts `profile` in place of the stored record with the same id, keeping its position;
    // nothing when no record has that id (the stored copy is returned otherwise).
    virtual ProfilePtr replace(const PassportProfile& profile) = 0;
};

// Profiles live in memory for the run; the store starts with the seed profile.
class InMemoryProfileRepository : public ProfileRepository {
public:
    InMemoryProfileRepository();
    ProfileList list() const override;
    ProfilePtr add(const PassportProfile& profile) override;
    void remove(const std::string& id) override;
    void addPhoneNumber(const std::string& id, const std::string& phone) override;
    ProfilePtr replace(const PassportProfile& profile) override;

private:
    std::vector<ProfilePtr> profiles_;
};

}  // namespace pelmora
