#include "features/browser/cookie_snapshots.h"

namespace pelmora {

Task<void> CookieSnapshots::onWebViewCreated(std::shared_ptr<WebViewController>) {
    auto id = screen_.activeProfileId();
    if (id && !screen_.currentUri().host().empty()) co_await store_.restoreFor(*id, screen_.currentUri().text());
}

Task<void> CookieSnapshots::onPageLoaded(std::shared_ptr<WebViewController>, std::string url) {
    if (auto id = screen_.activeProfileId()) co_await store_.saveFor(*id, std::move(url));
}

}  // namespace pelmora
