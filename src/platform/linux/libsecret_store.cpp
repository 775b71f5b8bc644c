#include "platform/linux/libsecret_store.h"

#include <libsecret/secret.h>

#include <string_view>

#include "core/gio_async.h"
#include "core/gobject_ptr.h"

namespace pelmora {
namespace {

SecretSchema makeSchema(const char* name) {
    return {name,
            SECRET_SCHEMA_NONE,
            {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// libsecret keeps a pointer to the schema while a call runs: one static per name.
const SecretSchema* schemaNamed(const char* name) {
    static const SecretSchema credential = makeSchema(LibsecretStore::kCredentialSchema.name);
    static const SecretSchema vaultKey = makeSchema(LibsecretStore::kVaultKeySchema.name);
    return std::string_view(name) == vaultKey.name ? &vaultKey : &credential;
}

// Errors that mean there is no usable secret service (not running, locked, refused).
std::exception_ptr toException(GError* e) {
    std::string msg = e && e->message ? e->message : "unknown error";
    bool unavailable = e && (e->domain == G_DBUS_ERROR || e->domain == G_IO_ERROR ||
                             e->domain == SECRET_ERROR);
    g_clear_error(&e);
    if (unavailable) return std::make_exception_ptr(SecretStoreUnavailable("secret store unavailable: " + msg));
    return std::make_exception_ptr(std::runtime_error("secret store: " + msg));
}

}  // namespace

Task<std::optional<std::string>> LibsecretStore::read(std::string key) {
    co_return co_await gioAsync<std::optional<std::string>>(
        [&](GAsyncReadyCallback cb, gpointer data) {
            secret_password_lookup(schemaNamed(schema_.name), nullptr, cb, data, "key", key.c_str(), nullptr);
        },
        [](GObject*, GAsyncResult* res) -> std::optional<std::string> {
            GError* err = nullptr;
            std::unique_ptr<gchar, GFreeWith<secret_password_free>> pw(secret_password_lookup_finish(res, &err));
            if (err) std::rethrow_exception(toException(err));
            if (!pw) return std::nullopt;
            return std::string(pw.get());
        });
}

Task<void> LibsecretStore::write(std::string key, std::string secret) {
    std::string label = std::string(schema_.label) + " " + key;
    co_await gioAsync<void>(
        [&](GAsyncReadyCallback cb, gpointer data) {
            secret_password_store(schemaNamed(schema_.name), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                  nullptr, cb, data, "key", key.c_str(), nullptr);
        },
        [](GObject*, GAsyncResult* res) {
            GError* err = nullptr;
            if (!secret_password_store_finish(res, &err)) std::rethrow_exception(toException(err));
        });
}

Task<void> LibsecretStore::remove(std::string key) {
    co_await gioAsync<void>(
        [&](GAsyncReadyCallback cb, gpointer data) {
            secret_password_clear(schemaNamed(schema_.name), nullptr, cb, data, "key", key.c_str(), nullptr);
        },
        [](GObject*, GAsyncResult* res) {
            GError* err = nullptr;
            secret_password_clear_finish(res, &err);  // false also when there was nothing to clear
            if (err) std::rethrow_exception(toException(err));
        });
}

}  // namespace pelmora
