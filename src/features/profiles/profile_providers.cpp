/*
 * Ties the profiles, the trips and the two active ids together with signals, so that removing a
 * record also clears the ids that point to it. Writes on ProfilesController go to the repository
 * first and then publish a new snapshot through set(). StateScope builds its handles on first
 * request and connects them there; the lambdas capture its address, so a StateScope must not move
 * while they are connected.
 */
#include "features/profiles/profile_providers.h"

#include "core/spawn.h"

namespace pelmora {

// The base is initialised before repo_, so list() is read before the pointer is moved away.
ProfilesController::ProfilesController(std::shared_ptr<ProfileRepository> repo)
    : Observable<ProfileList>(repo->list()), repo_(std::move(repo)) {}

void ProfilesController::add(const PassportProfile& profile) {
    repo_->add(profile);
    publish();
}
// Nothing comes back to the caller; await removeWithData to learn whether the erasing failed.
void ProfilesController::remove(const std::string& id) { spawn(removeWithData(id), "remove profile"); }

// The id is taken by value because the coroutine may outlive the caller's string. The eraser comes
// last, so if it throws, the profile is already gone from the published list.
Task<void> ProfilesController::removeWithData(std::string id) {
    repo_->remove(id);
    // Listeners run while get() still returns the old snapshot, though the repository has dropped
    // the profile.
    removed_.emit(id);
    publish();
    if (eraser_) co_await eraser_(id);
}
void ProfilesController::addPhoneNumber(const std::string& id, const std::string& phone) {
    repo_->addPhoneNumber(id, phone);
    publish();
}
void ProfilesController::replace(const PassportProfile& profile) {
    repo_->replace(profile);
    publish();
}
void ProfilesController::publish() { set(repo_->list()); }

std::shared_ptr<ProfileRepository> StateScope::profileRepositoryProvider() {
    if (!repo_) repo_ = std::make_shared<InMemoryProfileRepository>();
    return repo_;
}

ProfilesController& StateScope::profilesProvider() {
    if (!profiles_) profiles_ = std::make_unique<ProfilesController>(profileRepositoryProvider());
    return *profiles_;
}

ActiveProfileId& StateScope::activeProfileIdProvider() {
    if (!activeId_) {
        auto repo = profileRepositoryProvider();
        std::optional<std::string> first = repo->savedActiveId();
        if (!first) {
            auto list = repo->list();
            if (!list->empty()) first = list->front()->id;
        }
        // The starting value is set before the handler is connected, so falling back to the first
        // profile is not itself saved.
        activeId_ = std::make_unique<ActiveProfileId>(first);
        // The repository keeps it for the next start; the signal dies with the value.
        activeId_->changed().connect([this, repo] { repo->saveActiveId(activeId_->get()); });
        // A removed traveller stops being the active one: nothing is kept under its id again.
        profilesProvider().changed().connect([this] {
            // A reference into activeId_'s own value, so it must not be read after set().
            const auto& id = activeId_->get();
            if (id && !resolveActiveProfile(profiles_->get(), id)) activeId_->set(std::nullopt);
        });
    }
    return *activeId_;
}

// Uses removed() and not changed(), because forgetTraveller needs the id and the new snapshot no
// longer holds it.
TripsController& StateScope::tripsProvider() {
    if (!trips_) {
        auto repo = profileRepositoryProvider()->trips();
        if (!repo) repo = std::make_shared<InMemoryTripRepository>();
        trips_ = std::make_unique<TripsController>(std::move(repo));
        // A removed traveller leaves every trip, so no group fill names a profile that is gone.
        profilesProvider().removed().connect([this](const std::string& id) { trips_->forgetTraveller(id); });
    }
    return *trips_;
}

ActiveTripId& StateScope::activeTripIdProvider() {
    if (!activeTripId_) {
        activeTripId_ = std::make_unique<ActiveTripId>();
        // Calling tripsProvider() also makes sure trips_ exists before the lambda dereferences it.
        tripsProvider().changed().connect([this] {
            const auto& id = activeTripId_->get();
            if (id && !resolveTrip(trips_->get(), id)) activeTripId_->set(std::nullopt);
        });
    }
    return *activeTripId_;
}

// An unset id, a null list and an unknown id all give null, so callers need one test.
ProfilePtr resolveActiveProfile(const ProfileList& list, const std::optional<std::string>& activeId) {
    if (!activeId || !list) return nullptr;
    for (const auto& p : *list)
        if (p->id == *activeId) return p;
    return nullptr;
}

}  // namespace pelmora
