#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/browser/page_feature.h"
#include "features/profiles/profile.h"

namespace pelmora {

// On TDAC arrival-card pages a hook posts the phone number the traveller submits to
// "pelmoraTdacPhoneSubmit"; the number is added to the traveller the page was last filled as,
// or to the active profile when nobody was.
class TdacPhoneCapture : public PageFeature {
public:
    explicit TdacPhoneCapture(BrowserScreenContext& screen) : screen_(screen) {}

    // Who was filled last on the page the number came from, if anyone ("Fill as …" on a trip).
    void setOwner(std::function<ProfilePtr(const Url& page)> owner) { owner_ = std::move(owner); }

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
    std::function<ProfilePtr(const Url&)> owner_;
};

}  // namespace pelmora
