#pragma once
// The browser screen's collaborators and what they may use of the screen.
//
// Contract (the shape of a note add-in):
// - The screen owns each collaborator for its whole life and keeps its page features in one
//   ordered list. A collaborator never outlives the screen and never holds the screen itself,
//   only the BrowserScreenContext it was made with.
// - When the web view is created the screen first registers, in list order, the page-message
//   handler of every feature that has one (`messageHandler`, in the world kPageHookWorld), then
//   awaits `onWebViewCreated` of each feature in list order.
// - After every finished page load (with an address) the screen updates its own state, then
//   awaits `onPageLoaded` of each feature in list order; an error ends the sequence for that page.
// - `onMessage` runs on the user-interface thread for each message that the page posts to the
//   feature's handler; it starts its flow with `BrowserScreenContext::run` and returns at once.
// - After a `co_await` a feature checks `shown()` before it touches the view or the status.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/task.h"
#include "core/url.h"
#include "features/browser/browser_view.h"
#include "platform/web_view.h"

namespace pelmora {

class StateScope;

// The script world of the page hooks: the page's own scripts cannot reach its message handlers.
inline constexpr const char* kPageHookWorld = "pelmora-hooks";

// What a collaborator may read and do on the browser screen.
class BrowserScreenContext {
public:
    virtual std::optional<std::string> activeProfileId() const = 0;
    virtual const Url& currentUri() const = 0;
    virtual std::shared_ptr<WebViewController> webViewController() const = 0;
    virtual bool debugEnabled() const = 0;
    // Whether the screen is still shown; the view is none once it is not.
    virtual bool shown() const = 0;
    virtual BrowserView* view() const = 0;
    virtual void setStatus(std::string text) = 0;  // and redraw
    virtual void redraw() = 0;                     // draw the screen again, if shown
    // Runs a flow that keeps the screen alive until it ends.
    virtual void run(Task<void> flow, const char* name) = 0;
    virtual StateScope& scope() = 0;

protected:
    ~BrowserScreenContext() = default;
};

// One feature of the pages shown in the screen's web view.
class PageFeature {
public:
    virtual ~PageFeature() = default;
    // The name of the page-message handler that this feature owns, or none.
    virtual const char* messageHandler() const { return nullptr; }
    virtual void onMessage(const std::vector<nlohmann::json>& args) {}
    virtual Task<void> onWebViewCreated(std::shared_ptr<WebViewController> controller) { co_return; }
    // `url` is the address that has just finished loading, in `controller`.
    virtual Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) { co_return; }
};

}  // namespace pelmora
