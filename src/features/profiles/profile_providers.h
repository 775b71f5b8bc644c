#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/observable.h"
#include "core/task.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/vault_file.h"
#include "features/trips/trips_controller.h"

namespace pelmora {

// The observable profile list; every change to profiles goes through it and
// publishes a fresh snapshot, so watchers hear of every call.
class ProfilesController : public Observable<ProfileList> {
public:
    using DataEraser = std::function<Task<void>(std::string profileId)>;

    explicit ProfilesController(std::shared_ptr<ProfileRepository> repo);
    void add(const PassportProfile& profile);
    // Publishes at once; what other stores keep for the profile is deleted afterwards.
    void remove(const std::string& id);
    // The same, ending when that data is deleted too (throws when some of it could not be).
    Task<void> removeWithData(std::string id);
    void addPhoneNumber(const std::string& id, const std::string& phone);
    // The edited record takes the place of the one with its id; publishes even when none has it.
    void replace(const PassportProfile& profile);
    // Deletes what other stores keep under a profile's id (cookies, saved logins).
    void setDataEraser(DataEraser eraser) { eraser_ = std::move(eraser); }
    // Told the id of each removed profile, before the list is published.
    sigc::signal<void(const std::string&)>& removed() { return removed_; }

private:
    void publish();
    std::shared_ptr<ProfileRepository> repo_;
    DataEraser eraser_;
    sigc::signal<void(const std::string&)> removed_;
};

// Cleared when its profile is removed from the list.
using ActiveProfileId = Observable<std::optional<std::string>>;

// The shared handles, each made on first use and kept for the run.
class StateScope {
public:
    std::shared_ptr<ProfileRepository> profileRepositoryProvider();
    ProfilesController& profilesProvider();
    ActiveProfileId& activeProfileIdProvider();
    // The trips kept beside the profiles, and the one Autofill fills from (none: personal only).
    TripsController& tripsProvider();
    ActiveTripId& activeTripIdProvider();

    // Overrides for tests; must come before the first read.
    void overrideRepository(std::shared_ptr<ProfileRepository> repo) { repo_ = std::move(repo); }

    // The vault's key, which also seals what else is kept per traveller; none when the vault
    // has no key (no keyring): nothing of that then reaches the disk.
    std::shared_ptr<const VaultKey> vaultKey() const { return vaultKey_; }
    void setVaultKey(std::shared_ptr<const VaultKey> key) { vaultKey_ = std::move(key); }

private:
    std::shared_ptr<ProfileRepository> repo_;
    std::shared_ptr<const VaultKey> vaultKey_;
    std::unique_ptr<ProfilesController> profiles_;
    std::unique_ptr<ActiveProfileId> activeId_;
    std::unique_ptr<TripsController> trips_;
    std::unique_ptr<ActiveTripId> activeTripId_;
};

// First profile of the list whose id is the active id; null when none.
ProfilePtr resolveActiveProfile(const ProfileList& list, const std::optional<std::string>& activeId);

}  // namespace pelmora
