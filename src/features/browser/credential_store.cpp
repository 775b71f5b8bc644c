#include "features/browser/credential_store.h"

#include <iostream>
#include <stdexcept>

#include "core/json_text.h"
#include "core/url.h"

namespace pelmora {
namespace {

// The key an origin's login had when logins were kept by host: only https on the default port
// reads it, since that is what a host-only login was filled into.
std::optional<std::string> hostKeyFor(const std::string& profileId, const std::string& origin) {
    auto url = Url::parse(origin);
    if (!url || url->origin() != origin || origin != "https://" + url->host()) return std::nullopt;
    return ProfileCredentialStore::keyFor(profileId, url->host());
}

std::string hostOfOrigin(const std::string& origin) {
    auto url = Url::parse(origin);
    return url ? url->host() : std::string();
}

}  // namespace

nlohmann::ordered_json SavedCredential::toJson() const {
    nlohmann::ordered_json o;
    o["username"] = username;
    o["host"] = host;
    o["origin"] = origin;
    return o;
}

std::optional<SavedCredential> SavedCredential::fromJson(const nlohmann::json& entry,
                                                         const std::optional<std::string>& storedPassword) {
    SavedCredential c;
    c.username = memberText(entry, "username").value_or("");
    c.password = storedPassword && !storedPassword->empty() ? *storedPassword
                                                            : memberText(entry, "password").value_or("");
    c.host = memberText(entry, "host").value_or("");
    if (c.username.empty() || c.password.empty() || c.host.empty()) return std::nullopt;
    c.origin = memberText(entry, "origin").value_or("");
    if (c.origin.empty()) c.origin = "https://" + c.host;
    return c;
}

Task<std::optional<SavedCredential>> ProfileCredentialStore::read(std::string origin, std::string profileId) {
    std::string key = keyFor(profileId, origin);
    auto store = co_await kv_->open();
    auto text = co_await store->getString(key);
    if (!text) {
        if (auto old = hostKeyFor(profileId, origin)) {
            key = *old;
            text = co_await store->getString(key);
        }
    }
    if (!text || text->empty()) co_return std::nullopt;
    // The parser's message quotes the text near the fault, which in an older entry may be the password.
    nlohmann::json entry = nlohmann::json::parse(*text, nullptr, false);
    if (entry.is_discarded()) throw std::runtime_error("saved login " + key + " is not valid JSON");
    if (!entry.is_object()) throw std::runtime_error("saved login " + key + " is not a JSON object");
    auto password = co_await secrets_->read(key);
    auto login = SavedCredential::fromJson(entry, password);
    // An entry found under one origin's key serves that origin only, whatever it says inside.
    if (login) login->origin = origin;
    co_return login;
}

Task<void> ProfileCredentialStore::save(std::string origin, std::string password, std::string profileId,
                                        std::string username) {
    std::string key = keyFor(profileId, origin);
    // Built before any suspension: GCC 12 destroys a braced temporary inside co_await twice.
    const std::string entry = SavedCredential{std::move(username), {}, hostOfOrigin(origin), origin}.toJson().dump();
    co_await secrets_->write(key, std::move(password));
    auto store = co_await kv_->open();
    co_await store->setString(key, entry);
    if (auto old = hostKeyFor(profileId, origin)) {
        auto held = co_await store->getString(*old);
        const std::string emptied;
        if (held && !held->empty()) co_await store->setString(*old, emptied);
        // Its keyring item too, also one left by an entry emptied earlier. The login is saved
        // by now: a failure here only leaves the old item where it was.
        try {
            co_await secrets_->remove(*old);
        } catch (const std::exception& e) {
            std::cerr << "saved login: the item of " << *old << " stays: " << e.what() << std::endl;
        }
    }
}

}  // namespace pelmora
