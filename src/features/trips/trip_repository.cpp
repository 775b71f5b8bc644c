/*
 * Keeps trips as shared pointers to constant objects: a change builds a new Trip and swaps the
 * pointer, so snapshots handed out earlier still show the old values. changed() runs after the
 * vector is updated, and not at all when nothing was altered.
 */
#include "features/trips/trip_repository.h"

#include <algorithm>

#include "core/uuid.h"

namespace pelmora {

TripList InMemoryTripRepository::list() const { return std::make_shared<const std::vector<TripPtr>>(trips_); }

TripPtr InMemoryTripRepository::save(const Trip& trip) {
    if (trip.id.empty()) {
        Trip copy = trip;
        copy.id = makeUuidV4();
        trips_.push_back(std::make_shared<const Trip>(std::move(copy)));
        changed();
        return trips_.back();
    }
    auto it = std::find_if(trips_.begin(), trips_.end(), [&](const TripPtr& t) { return t->id == trip.id; });
    // An unknown id is not added, and onChange_ does not run.
    if (it == trips_.end()) return nullptr;
    *it = std::make_shared<const Trip>(trip);
    changed();
    return *it;
}

void InMemoryTripRepository::remove(const std::string& id) {
    if (std::erase_if(trips_, [&](const TripPtr& t) { return t->id == id; })) changed();
}

void InMemoryTripRepository::forgetTraveller(const std::string& profileId) {
    bool any = false;
    for (auto& trip : trips_) {
        if (std::find(trip->travellers.begin(), trip->travellers.end(), profileId) == trip->travellers.end()) continue;
        // Stored trips are constant, so the edit is made on a copy.
        Trip copy = *trip;
        std::erase(copy.travellers, profileId);
        trip = std::make_shared<const Trip>(std::move(copy));
        any = true;
    }
    if (any) changed();
}

}  // namespace pelmora
