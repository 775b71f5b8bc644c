#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "features/browser/page_feature.h"
#include "platform/key_value_store.h"

namespace pelmora {

// Zoom per site, in GNOME Web's steps, kept in the key-value store under "zoom::" + host so
// that it survives a restart. Every loaded page gets its host's level: 1.0 when none is kept.
class PageZoom : public PageFeature {
public:
    PageZoom(BrowserScreenContext& screen, std::shared_ptr<KeyValueStoreFactory> stores)
        : screen_(screen), stores_(std::move(stores)) {}

    static std::string keyFor(const std::string& host) { return "zoom::" + host; }
    // The next step up or down from `level`; the end step stays.
    static double stepAbove(double level);
    static double stepBelow(double level);
    // A kept level, when it is a number within the steps' range.
    static std::optional<double> parseLevel(const std::string& text);

    Task<void> zoomIn();
    Task<void> zoomOut();
    Task<void> resetZoom();

    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

private:
    Task<void> setAndKeep(double level);

    BrowserScreenContext& screen_;
    std::shared_ptr<KeyValueStoreFactory> stores_;
    // Levels still to write, by host. One writer at a time, so the last level chosen is the one
    // kept whatever order the store finishes its writes in.
    std::map<std::string, double> toKeep_;
    bool keeping_ = false;
    // Counts the user's zoom changes: a page's kept level read meanwhile does not undo one.
    unsigned changes_ = 0;
};

}  // namespace pelmora
