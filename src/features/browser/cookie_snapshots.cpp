#include "features/browser/cookie_snapshots.h"

#include <exception>

#include "core/url.h"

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
    co_return "Could not restore the profile's cookies for " + hostOf(pageUrl) + ": " + failure;
}

Task<void> CookieSnapshots::onWebViewCreated(std::shared_ptr<WebViewController>) {
    if (screen_.currentUri().host().empty()) co_return;
    auto failure = co_await restoreActiveFor(screen_.currentUri().text());
    if (!failure.empty() && screen_.shown()) screen_.setStatus(failure);
}

Task<void> CookieSnapshots::onPageLoaded(std::shared_ptr<WebViewController>, std::string url) {
    if (auto id = screen_.activeProfileId()) co_await store_.saveFor(*id, std::move(url));
}

}  // namespace pelmora
