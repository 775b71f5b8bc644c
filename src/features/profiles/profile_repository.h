#pragma once
#include <optional>
#include <string>
#include <vector>

#include "features/profiles/profile.h"
#include "features/trips/trip_repository.h"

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

    // The active id kept from the last run, for a store that keeps one.
    virtual std::optional<std::string> savedActiveId() const { return std::nullopt; }
    virtual void saveActiveId(const std::optional<std::string>&) {}
    // What the user should know about where the profiles are kept, when anything.
    virtual std::optional<std::string> notice() const { return std::nullopt; }
    // The trips kept beside the profiles; none for a store that keeps none (they then live in
    // memory for the run).
    virtual std::shared_ptr<TripRepository> trips() { return nullptr; }
};

// Profiles live in memory for the run; the store starts with the seed profile.
class InMemoryProfileRepository : public ProfileRepository {
public:
    InMemoryProfileRepository();
    explicit InMemoryProfileRepository(std::vector<ProfilePtr> initial, std::optional<std::string> notice = {})
        : profiles_(std::move(initial)), notice_(std::move(notice)) {}
    ProfileList list() const override;
    ProfilePtr add(const PassportProfile& profile) override;
    void remove(const std::string& id) override;
    void addPhoneNumber(const std::string& id, const std::string& phone) override;
    ProfilePtr replace(const PassportProfile& profile) override;
    std::optional<std::string> notice() const override { return notice_; }

private:
    std::vector<ProfilePtr> profiles_;
    std::optional<std::string> notice_;
};

}  // namespace pelmora
