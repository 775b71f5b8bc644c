#include "features/browser/cookie_store.h"

#include <chrono>
#include <stdexcept>

#include "core/json_text.h"
#include "core/url.h"

namespace pelmora {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json toJson(const Cookie& c) {
    ordered_json o;
    o["name"] = c.name;
    o["value"] = c.value;
    o["domain"] = c.domain ? ordered_json(*c.domain) : ordered_json(nullptr);
    o["path"] = c.path ? ordered_json(*c.path) : ordered_json(nullptr);
    o["expiresDate"] = c.expiresDateMs ? ordered_json(*c.expiresDateMs) : ordered_json(nullptr);
    o["isSecure"] = c.isSecure;
    o["isHttpOnly"] = c.isHttpOnly;
    return o;
}

bool isJsonTrue(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// One day from now in whole milliseconds since the epoch, rounded down.
std::int64_t fallbackExpiryMs() {
    auto at = std::chrono::system_clock::now() + std::chrono::hours(24);
    return std::chrono::floor<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

}  // namespace

Task<void> ProfileCookieStore::saveFor(std::string profileId, std::string pageUrl) {
    std::string host = hostOf(pageUrl);
    // Without a web view platform (no jar) there are no cookies to keep.
    if (profileId.empty() || host.empty() || !jar_) co_return;
    auto cookies = co_await jar_->getCookies(pageUrl);
    ordered_json list = ordered_json::array();
    for (const auto& c : cookies) list.push_back(toJson(c));
    auto store = co_await kv_->open();
    co_await store->setString(keyFor(profileId, host), list.dump());
}

Task<void> ProfileCookieStore::restoreFor(std::string profileId, std::string pageUrl) {
    std::string host = hostOf(pageUrl);
    if (profileId.empty() || host.empty() || !jar_) co_return;
    std::string key = keyFor(profileId, host);
    auto store = co_await kv_->open();
    auto text = co_await store->getString(key);
    if (!text || text->empty()) co_return;

    json snapshot = json::parse(*text);
    if (!snapshot.is_array()) throw std::runtime_error("cookie snapshot " + key + " is not a JSON array");
    const std::int64_t fallback = fallbackExpiryMs();
    for (const auto& element : snapshot) {
        if (!element.is_object())
            throw std::runtime_error("cookie snapshot " + key + " holds an element that is not an object");
        auto name = memberText(element, "name");
        if (!name || name->empty()) continue;
        Cookie c;
        c.name = *name;
        auto expires = element.find("expiresDate");
        c.expiresDateMs = expires != element.end() && expires->is_number_integer()
                              ? expires->get<std::int64_t>()
                              : fallback;
        c.value = memberText(element, "value").value_or("");
        c.domain = memberText(element, "domain");
        c.path = memberText(element, "path").value_or("/");
        c.isSecure = isJsonTrue(element, "isSecure");
        c.isHttpOnly = isJsonTrue(element, "isHttpOnly");
        co_await jar_->setCookie(pageUrl, std::move(c));
    }
}

}  // namespace pelmora
