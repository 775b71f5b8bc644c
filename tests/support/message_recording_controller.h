/*
 * Decorates a WebViewController so that tests can look at the traffic from page to app. Calls pass
 * straight through to the inner controller; registering a script message handler is the one place
 * that adds work, since a recording wrapper is registered in the handler's stead. Tests read the
 * two public maps afterwards, and nothing here clears them.
 */
#pragma once
// Wraps a web view controller: everything goes to it, and every page message that reaches a
// registered handler is recorded (first argument, by handler name) before the handler runs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_view.h"

namespace pelmora::test {

class MessageRecordingController : public WebViewController {
public:
    // Shares ownership of the inner controller, which must not be null because the forwards
    // dereference it.
    explicit MessageRecordingController(std::shared_ptr<WebViewController> inner) : inner_(std::move(inner)) {}

    // Kept in arrival order; a name with no recorded message has no entry.
    std::map<std::string, std::vector<nlohmann::json>> messages;
    // Registering a name again overwrites its world, so the last one counts.
    std::map<std::string, std::string> worlds;  // the world each handler was registered for

    Task<void> loadUrl(std::string url) override { return inner_->loadUrl(std::move(url)); }
    Task<void> goBack() override { return inner_->goBack(); }
    Task<void> goForward() override { return inner_->goForward(); }
    Task<void> reload() override { return inner_->reload(); }
    Task<void> reloadBypassingCache() override { return inner_->reloadBypassingCache(); }
    void stopLoading() override { inner_->stopLoading(); }
    double zoomLevel() const override { return inner_->zoomLevel(); }
    void setZoomLevel(double level) override { inner_->setZoomLevel(level); }
    void findText(std::string text) override { inner_->findText(std::move(text)); }
    void findNext() override { inner_->findNext(); }
    void findPrevious() override { inner_->findPrevious(); }
    void endFind() override { inner_->endFind(); }
    void showPrintDialog() override { inner_->showPrintDialog(); }
    Task<bool> canGoBack() override { return inner_->canGoBack(); }
    Task<bool> canGoForward() override { return inner_->canGoForward(); }
    std::optional<std::string> currentUrl() const override { return inner_->currentUrl(); }
    Task<ScriptValue> evaluateJavascript(std::string source, std::string world) override {
        return inner_->evaluateJavascript(std::move(source), std::move(world));
    }
    Task<ScriptValue> callAsyncJavaScript(std::string body, std::string world) override {
        return inner_->callAsyncJavaScript(std::move(body), std::move(world));
    }
    void addScriptMessageHandler(std::string name, MessageHandler handler, std::string world) override {
        worlds[name] = world;
        // The wrapper captures this, so the recorder must outlive the registration; name and
        // handler are copied because the parameters end with this call.
        inner_->addScriptMessageHandler(
            name,
            [this, name, handler](const std::vector<nlohmann::json>& args) {
                // An empty argument list has no front to record, yet the handler still gets the
                // call.
                if (!args.empty()) messages[name].push_back(args.front());
                handler(args);
            },
            world);
    }

private:
    std::shared_ptr<WebViewController> inner_;
};

}  // namespace pelmora::test
