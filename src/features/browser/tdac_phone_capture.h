#pragma once
#include <memory>
#include <string>
#include <vector>

#include "features/browser/page_feature.h"

namespace pelmora {

// On TDAC arrival-card pages a hook posts the phone number the traveller submits to
// "pelmoraTdacPhoneSubmit"; the number is added to the active profile.
class TdacPhoneCapture : public PageFeature {
public:
    explicit TdacPhoneCapture(BrowserScreenContext& screen) : screen_(screen) {}

    const char* messageHandler() const override { return "pelmoraTdacPhoneSubmit"; }
    void onMessage(const std::vector<nlohmann::json>& args) override;
    Task<void> onPageLoaded(std::shared_ptr<WebViewController> controller, std::string url) override;

    Task<void> _injectTdacPhoneSubmitHook(std::shared_ptr<WebViewController> controller, std::string pageUrl);
    Task<void> _onTdacPhoneSubmitted(std::string phone, std::string pageUrl);
    // https, the TDAC host itself, "arrival-card" in the path.
    static bool _looksLikeTdacArrival(const Url& url);
    // 6 to 20 characters, each a digit, a space, "+", "-" or a parenthesis.
    static bool _looksLikePhoneNumber(const std::string& number);

private:
    BrowserScreenContext& screen_;
};

}  // namespace pelmora
