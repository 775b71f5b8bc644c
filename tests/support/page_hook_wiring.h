#pragma once
// Registers the two page-message handlers the way the browser screen does when its web view
// is created, and records every message that reaches them.
#include <memory>
#include <vector>

#include "features/browser/browser_screen_state.h"

namespace pelmora::test {

struct PageHookWiring {
    std::vector<nlohmann::json> credentialMessages, phoneMessages;

    void wire(WebViewController& view, std::shared_ptr<BrowserScreenState> state) {
        std::weak_ptr<BrowserScreenState> weak = state;
        view.addScriptMessageHandler(
            "pelmoraCredentialsSubmit",
            [this, weak](const std::vector<nlohmann::json>& args) {
                if (!args.empty()) credentialMessages.push_back(args.front());
                if (auto s = weak.lock()) s->onCredentialsMessage(args);
            },
            kPageHookWorld);
        view.addScriptMessageHandler(
            "pelmoraTdacPhoneSubmit",
            [this, weak](const std::vector<nlohmann::json>& args) {
                if (!args.empty()) phoneMessages.push_back(args.front());
                if (auto s = weak.lock()) s->onTdacPhoneMessage(args);
            },
            kPageHookWorld);
    }
};

}  // namespace pelmora::test
