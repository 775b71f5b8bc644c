#include "core/url.h"

#include <glib.h>

#include "core/gobject_ptr.h"

namespace pelmora {

std::optional<Url> Url::parse(const std::string& text) {
    char *scheme = nullptr, *host = nullptr, *path = nullptr;
    GError* err = nullptr;
    if (!g_uri_split(text.c_str(), G_URI_FLAGS_ENCODED, &scheme, nullptr, &host, nullptr, &path,
                     nullptr, nullptr, &err)) {
        g_clear_error(&err);
        return std::nullopt;
    }
    GCharPtr ownedScheme(scheme), ownedHost(host), ownedPath(path);
    Url u;
    u.text_ = text;
    if (scheme) u.scheme_ = scheme;
    if (host) u.host_ = GCharPtr(g_ascii_strdown(host, -1)).get();
    if (path) u.path_ = path;
    return u;
}

std::string hostOf(const std::string& address) {
    auto u = Url::parse(address);
    return u ? u->host() : std::string();
}

}  // namespace pelmora
