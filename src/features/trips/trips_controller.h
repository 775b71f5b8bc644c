#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/observable.h"
#include "features/profiles/profile.h"
#include "features/trips/trip_repository.h"

namespace pelmora {

// The observable trip list; every change to trips goes through it and publishes a fresh snapshot.
class TripsController : public Observable<TripList> {
public:
    explicit TripsController(std::shared_ptr<TripRepository> repo) : Observable<TripList>(repo->list()), repo_(std::move(repo)) {}
    // The stored copy (with its new id for a new trip); null when an edited trip is gone.
    TripPtr save(const Trip& trip) {
        auto stored = repo_->save(trip);
        publish();
        return stored;
    }
    void remove(const std::string& id) {
        repo_->remove(id);
        publish();
    }
    void forgetTraveller(const std::string& profileId) {
        repo_->forgetTraveller(profileId);
        publish();
    }

private:
    void publish() { set(repo_->list()); }
    std::shared_ptr<TripRepository> repo_;
};

// Cleared when its trip is removed.
using ActiveTripId = Observable<std::optional<std::string>>;

TripPtr resolveTrip(const TripList& list, const std::optional<std::string>& id);
// The trip's travellers whose profiles are in `profiles`, in the trip's order.
std::vector<ProfilePtr> tripTravellers(const Trip& trip, const ProfileList& profiles);

}  // namespace pelmora
