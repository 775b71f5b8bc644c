#include "features/browser/credential_store.h"

#include <stdexcept>

#include "core/json_text.h"

namespace pelmora {

nlohmann::ordered_json SavedCredential::toJson() const {
    nlohmann::ordered_json o;
    o["username"] = username;
    o["host"] = host;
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
    return c;
}

Task<std::optional<SavedCredential>> ProfileCredentialStore::read(std::string host, std::string profileId) {
    std::string key = keyFor(profileId, host);
    auto store = co_await kv_->open();
    auto text = co_await store->getString(key);
    if (!text || text->empty()) co_return std::nullopt;
    // The parser's message quotes the text near the fault, which in an older entry may be the password.
    nlohmann::json entry = nlohmann::json::parse(*text, nullptr, false);
    if (entry.is_discarded()) throw std::runtime_error("saved login " + key + " is not valid JSON");
    if (!entry.is_object()) throw std::runtime_error("saved login " + key + " is not a JSON object");
    auto password = co_await secrets_->read(key);
    co_return SavedCredential::fromJson(entry, password);
}

Task<void> ProfileCredentialStore::save(std::string host, std::string password, std::string profileId,
                                        std::string username) {
    std::string key = keyFor(profileId, host);
    // Built before any suspension: GCC 12 destroys a braced temporary inside co_await twice.
    const std::string entry = SavedCredential{std::move(username), {}, std::move(host)}.toJson().dump();
    co_await secrets_->write(key, std::move(password));
    auto store = co_await kv_->open();
    co_await store->setString(key, entry);
}

}  // namespace pelmora
