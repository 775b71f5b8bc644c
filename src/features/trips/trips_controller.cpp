/*
 * Finds the trip for an id, and the profiles for a trip's travellers, in list snapshots.
 */
#include "features/trips/trips_controller.h"

namespace pelmora {

TripPtr resolveTrip(const TripList& list, const std::optional<std::string>& id) {
    if (!id || !list) return nullptr;
    for (const auto& t : *list)
        if (t->id == *id) return t;
    return nullptr;
}

std::vector<ProfilePtr> tripTravellers(const Trip& trip, const ProfileList& profiles) {
    std::vector<ProfilePtr> out;
    if (!profiles) return out;
    // An id without a profile adds nothing, so the result can be shorter than trip.travellers.
    for (const auto& id : trip.travellers)
        for (const auto& p : *profiles)
            if (p->id == id) {
                out.push_back(p);
                break;
            }
    return out;
}

}  // namespace pelmora
