#include "features/browser/group_fill.h"

#include "features/profiles/profile_providers.h"

namespace pelmora {

TripPtr GroupFill::activeTrip() const {
    auto& scope = screen_.scope();
    return resolveTrip(scope.tripsProvider().get(), scope.activeTripIdProvider().get());
}

std::vector<GroupFill::Entry> GroupFill::entries() const {
    std::vector<Entry> out;
    auto trip = activeTrip();
    if (!trip) return out;
    for (const auto& p : tripTravellers(*trip, screen_.scope().profilesProvider().get())) {
        const bool filled = filled_.count(p->id) > 0;
        const std::string name = p->firstName + " " + p->lastName;
        out.push_back({p, filled, (filled ? "\u2713 Fill as " : "Fill as ") + name});
    }
    return out;
}

std::string GroupFill::statusLine() const {
    auto trip = activeTrip();
    if (!trip) return {};
    const auto all = entries();
    std::size_t done = 0;
    for (const auto& e : all) done += e.filled ? 1 : 0;
    return "Trip " + trip->name + ": " + std::to_string(done) + " of " + std::to_string(all.size()) +
           " travellers filled on this page";
}

void GroupFill::markFilled(const std::string& profileId, const std::string& page) {
    filled_.insert(profileId);
}

Task<void> GroupFill::onPageLoaded(std::shared_ptr<WebViewController>, std::string url) {
    // A new document is a new form.
    filled_.clear();
    screen_.redraw();
    co_return;
}

}  // namespace pelmora
