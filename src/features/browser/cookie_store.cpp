#include "features/browser/cookie_store.h"

#include <glib.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/gobject_ptr.h"
#include "core/json_text.h"
#include "core/url.h"
#include "platform/memory_key_value_store.h"

namespace pelmora {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A member that holds text of other bytes than UTF-8 gets a twin with this suffix.
constexpr const char* kBytesSuffix = "Base64";

bool isUtf8(const std::string& s) { return g_utf8_validate_len(s.data(), s.size(), nullptr); }

std::string base64(const std::string& bytes) {
    return GCharPtr(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size())).get();
}

std::string unbase64(const std::string& text) {
    gsize size = 0;
    std::unique_ptr<guchar, GFreeWith<g_free>> bytes(g_base64_decode(text.c_str(), &size));
    return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// JSON text must be UTF-8: other bytes become U+FFFD in the written text, so that the snapshot
// can be written at all.
std::string readable(const std::string& s) {
    if (isUtf8(s)) return s;
    return GCharPtr(g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()))).get();
}

ordered_json toJson(const Cookie& c) {
    ordered_json o;
    o["name"] = readable(c.name);
    o["value"] = readable(c.value);
    o["domain"] = c.domain ? ordered_json(readable(*c.domain)) : ordered_json(nullptr);
    o["path"] = c.path ? ordered_json(readable(*c.path)) : ordered_json(nullptr);
    o["expiresDate"] = c.expiresDateMs ? ordered_json(*c.expiresDateMs) : ordered_json(nullptr);
    o["isSecure"] = c.isSecure;
    o["isHttpOnly"] = c.isHttpOnly;
    // Servers may send any bytes: those are kept exactly beside their readable form.
    const std::pair<const char*, const std::optional<std::string>> texts[] = {
        {"name", c.name}, {"value", c.value}, {"domain", c.domain}, {"path", c.path}};
    for (const auto& [member, text] : texts)
        if (text && !isUtf8(*text)) o[std::string(member) + kBytesSuffix] = base64(*text);
    return o;
}

bool isJsonTrue(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// The member's text, or the exact bytes of its twin when it has one.
std::optional<std::string> textOf(const json& element, const char* member) {
    auto bytes = element.find(std::string(member) + kBytesSuffix);
    if (bytes != element.end() && bytes->is_string()) return unbase64(bytes->get<std::string>());
    return memberText(element, member);
}

// A sealed snapshot: this mark, then the sealed bytes in base64. A clear one is a JSON array.
constexpr std::string_view kSealedMark = "sealed1:";

// One day from now in whole milliseconds since the epoch, rounded down.
std::int64_t fallbackExpiryMs() {
    auto at = std::chrono::system_clock::now() + std::chrono::hours(24);
    return std::chrono::floor<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

}  // namespace

ProfileCookieStore::ProfileCookieStore(std::shared_ptr<KeyValueStoreFactory> kv, std::shared_ptr<CookieJar> jar,
                                       std::shared_ptr<const VaultKey> key)
    : kv_(key ? std::move(kv) : std::make_shared<MemoryKeyValueStore>()), jar_(std::move(jar)), key_(std::move(key)) {}

std::string ProfileCookieStore::seal(const std::string& key, const std::string& snapshot) const {
    if (!key_) return snapshot;
    return std::string(kSealedMark) + base64(sealWithKey(*key_, snapshot, key));
}

std::string ProfileCookieStore::open(const std::string& key, const std::string& stored) const {
    if (!stored.starts_with(kSealedMark)) return stored;
    auto plain = key_ ? openWithKey(*key_, unbase64(stored.substr(kSealedMark.size())), key) : std::nullopt;
    if (!plain) throw std::runtime_error("cookie snapshot " + key + " cannot be opened with the vault's key");
    return std::move(*plain);
}

Task<void> ProfileCookieStore::saveFor(std::string profileId, std::string pageUrl, std::function<bool()> wanted) {
    std::string host = hostOf(pageUrl);
    // Without a web view platform (no jar) there are no cookies to keep.
    if (profileId.empty() || host.empty() || !jar_) co_return;
    auto cookies = co_await jar_->getCookies(pageUrl);
    ordered_json list = ordered_json::array();
    for (const auto& c : cookies) list.push_back(toJson(c));
    auto store = co_await kv_->open();
    if (wanted && !wanted()) co_return;
    const std::string key = keyFor(profileId, host);
    co_await store->setString(key, seal(key, list.dump()));
}

Task<void> ProfileCookieStore::restoreFor(std::string profileId, std::string pageUrl) {
    std::string host = hostOf(pageUrl);
    if (profileId.empty() || host.empty() || !jar_) co_return;
    std::string key = keyFor(profileId, host);
    auto store = co_await kv_->open();
    auto stored = co_await store->getString(key);
    if (!stored || stored->empty()) co_return;

    // The parser's own message quotes the text near the fault: a cookie value, perhaps a session's.
    json snapshot = json::parse(open(key, *stored), nullptr, false);
    if (snapshot.is_discarded()) throw std::runtime_error("cookie snapshot " + key + " is not valid JSON");
    if (!snapshot.is_array()) throw std::runtime_error("cookie snapshot " + key + " is not a JSON array");
    const std::int64_t fallback = fallbackExpiryMs();
    for (const auto& element : snapshot) {
        if (!element.is_object())
            throw std::runtime_error("cookie snapshot " + key + " holds an element that is not an object");
        auto name = textOf(element, "name");
        if (!name || name->empty()) continue;
        Cookie c;
        c.name = *name;
        auto expires = element.find("expiresDate");
        c.expiresDateMs = expires != element.end() && expires->is_number_integer()
                              ? expires->get<std::int64_t>()
                              : fallback;
        c.value = textOf(element, "value").value_or("");
        c.domain = textOf(element, "domain");
        c.path = textOf(element, "path").value_or("/");
        c.isSecure = isJsonTrue(element, "isSecure");
        c.isHttpOnly = isJsonTrue(element, "isHttpOnly");
        co_await jar_->setCookie(pageUrl, std::move(c));
    }
}

Task<std::vector<std::string>> ProfileCookieStore::replaceAllWith(std::string profileId) {
    std::vector<std::string> failed;
    if (!jar_) co_return failed;
    co_await jar_->removeAllCookies();
    if (profileId.empty()) co_return failed;
    const std::string prefix = keyFor(profileId, "");
    auto store = co_await kv_->open();
    for (const auto& key : co_await store->keysWithPrefix(prefix)) {
        const std::string host = key.substr(prefix.size());
        const std::string page = "https://" + host + "/";
        try {
            co_await restoreFor(profileId, page);
        } catch (const std::exception&) {
            // One unusable snapshot must not keep the profile's other sites signed out.
            failed.push_back(host);
        }
    }
    co_return failed;
}

Task<void> ProfileCookieStore::sealClearSnapshots() {
    if (!key_) co_return;
    auto store = co_await kv_->open();
    for (const auto& key : co_await store->keysWithPrefix("cookies::")) {
        auto stored = co_await store->getString(key);
        if (stored && !stored->empty() && !stored->starts_with(kSealedMark))
            co_await store->setString(key, seal(key, *stored));
    }
}

}  // namespace pelmora
