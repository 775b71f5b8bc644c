#include "platform/linux/libsecret_store.h"

#include <libsecret/secret.h>

#include "core/completion.h"

namespace pelmora {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {
        "app.pelmora.Credential",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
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
    Completion<std::optional<std::string>> done;
    secret_password_lookup(
        schema(), nullptr,
        [](GObject*, GAsyncResult* res, gpointer data) {
            auto* d = static_cast<Completion<std::optional<std::string>>*>(data);
            GError* err = nullptr;
            gchar* pw = secret_password_lookup_finish(res, &err);
            if (err) {
                d->fail(toException(err));
            } else if (pw) {
                std::string v(pw);
                secret_password_free(pw);
                d->resolve(std::move(v));
            } else {
                d->resolve(std::nullopt);
            }
            delete d;
        },
        new Completion<std::optional<std::string>>(done), "key", key.c_str(), nullptr);
    co_return co_await done;
}

Task<void> LibsecretStore::write(std::string key, std::string secret) {
    Completion<void> done;
    std::string label = "Pelmora login " + key;
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
        [](GObject*, GAsyncResult* res, gpointer data) {
            auto* d = static_cast<Completion<void>*>(data);
            GError* err = nullptr;
            if (secret_password_store_finish(res, &err)) d->resolve();
            else d->fail(toException(err));
            delete d;
        },
        new Completion<void>(done), "key", key.c_str(), nullptr);
    co_await done;
}

}  // namespace pelmora
