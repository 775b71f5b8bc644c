#include "features/browser/cookie_snapshots.h"

#include <exception>
#include <iostream>

#include "core/i18n.h"
#include "core/url.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

Task<std::string> CookieSnapshots::restoreActiveFor(std::string pageUrl) {
    auto id = screen_.activeProfileId();
    if (!id) co_return std::string();
    std::string failure;
    try {
        co_await store_.restoreFor(*id, pageUrl);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure.empty()) co_return failure;
    co_return formatText(_("Could not restore the profile's cookies for %s: %s"), hostOf(pageUrl).c_str(),
                         failure.c_str());
}

Task<void> CookieSnapshots::onWebViewCreated(std::shared_ptr<WebViewController>) {
    // Snapshots written in clear by earlier versions, also of sites not visited again.
    try {
        co_await store_.sealClearSnapshots();
    } catch (const std::exception& e) {
        std::cerr << "cookie snapshots: " << e.what() << std::endl;
    }
    if (screen_.currentUri().host().empty()) co_return;
    auto failure = co_await restoreActiveFor(screen_.currentUri().text());
    if (!failure.empty() && screen_.shown()) screen_.setStatus(failure);
}

Task<void> CookieSnapshots::onPageLoaded(std::shared_ptr<WebViewController>, std::string url) {
    const auto id = screen_.activeProfileId();
    // The traveller must still be there, and still the active one, when the snapshot is written:
    // a removal or a switch may come while the jar is read.
    auto stillActive = [this, id] {
        return screen_.activeProfileId() == id &&
               resolveActiveProfile(screen_.scope().profilesProvider().get(), id) != nullptr;
    };
    if (!id || !stillActive()) co_return;
    co_await store_.saveFor(*id, std::move(url), stillActive);
    if (store_.sessionOnly() && !toldNotKept_ && screen_.shown()) {
        toldNotKept_ = true;
        screen_.setStatus(_(kNotKeptNotice));
    }
}

}  // namespace pelmora
