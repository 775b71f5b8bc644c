#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/browser/page_feature.h"
#include "features/profiles/profile.h"
#include "features/trips/trip.h"

namespace pelmora {

// With an active trip, Autofill fills as any of its travellers ("Fill as …") without switching
// profiles, and keeps which of them were filled on the page shown: a page load starts a new form.
class GroupFill : public PageFeature {
public:
    struct Entry {
        ProfilePtr traveller;
        bool filled = false;
        std::string label;  // "Fill as NAME", "✓ Fill as NAME" once filled here
    };

    explicit GroupFill(BrowserScreenContext& screen) : screen_(screen) {}

    TripPtr activeTrip() const;
    // The active trip's travellers whose profiles are still there, in the trip's order.
    std::vector<Entry> entries() const;
    // "Trip Bangkok: 1 of 3 travellers filled on this page"; empty without an active trip.
    std::string statusLine() const;
    // A run for `profileId` entered its data on the document at `page`; `complete` when it filled
    // every field it found, which marks the traveller filled there (until the next page load).
    void markFilled(const std::string& profileId, const std::string& page, bool complete = true);

    // The traveller last filled on `page`'s host, even in part: a receipt downloaded there, or a
    // phone number submitted, is theirs. None after a fill on another host, or when that profile
    // is gone.
    ProfilePtr receiptOwner(const Url& page) const;

    Task<void> onPageLoaded(std::shared_ptr<WebViewController>, std::string url) override;

private:
    BrowserScreenContext& screen_;
    std::set<std::string> filled_;
    std::string lastHost_, lastFilled_;
};

}  // namespace pelmora
