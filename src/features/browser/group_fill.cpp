/*
 * Tracks which of the active trip's travellers have been filled on the page shown, and who was
 * filled last. markFilled records a run, entries and statusLine read the marks, and a page load
 * clears them.
 */
#include "features/browser/group_fill.h"

#include "core/i18n.h"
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
        out.push_back({p, filled, filled ? formatText(_("\u2713 Fill as %s"), name.c_str())
                                         : formatText(_("Fill as %s"), name.c_str())});
    }
    return out;
}

std::string GroupFill::statusLine() const {
    auto trip = activeTrip();
    if (!trip) return {};
    const auto all = entries();
    std::size_t done = 0;
    for (const auto& e : all) done += e.filled ? 1 : 0;
    // The plural follows the total, not the number done: 1 of 3 reads "travellers".
    return formatText(ngettext("Trip %s: %zu of %zu traveller filled on this page",
                               "Trip %s: %zu of %zu travellers filled on this page", all.size()),
                      trip->name.c_str(), done, all.size());
}

// An incomplete run adds no mark, yet still makes this traveller the last one filled. It does not
// remove a mark set by an earlier complete run.
void GroupFill::markFilled(const std::string& profileId, const std::string& page, bool complete) {
    if (complete) filled_.insert(profileId);
    const auto url = Url::parse(page);
    lastHost_ = url ? url->host() : std::string();
    lastFilled_ = profileId;
}

ProfilePtr GroupFill::receiptOwner(const Url& page) const {
    if (lastFilled_.empty() || page.host() != lastHost_) return nullptr;
    return resolveActiveProfile(screen_.scope().profilesProvider().get(), lastFilled_);
}

Task<void> GroupFill::onPageLoaded(std::shared_ptr<WebViewController>, std::string url) {
    // A new document is a new form.
    filled_.clear();
    screen_.redraw();
    co_return;
}

}  // namespace pelmora
