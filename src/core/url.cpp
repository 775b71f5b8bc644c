#include "core/url.h"

#include <glib.h>

namespace pelmora {

std::optional<Url> Url::parse(const std::string& text) {
    char *scheme = nullptr, *host = nullptr, *path = nullptr;
    GError* err = nullptr;
    if (!g_uri_split(text.c_str(), G_URI_FLAGS_ENCODED, &scheme, nullptr, &host, nullptr, &path,
                     nullptr, nullptr, &err)) {
        g_clear_error(&err);
        return std::nullopt;
    }
    Url u;
    u.text_ = text;
    if (scheme) u.scheme_ = scheme;
    if (host) {
        char* lower = g_ascii_strdown(host, -1);
        u.host_ = lower;
        g_free(lower);
    }
    if (path) u.path_ = path;
    g_free(scheme);
    g_free(host);
    g_free(path);
    return u;
}

std::string hostOf(const std::string& address) {
    auto u = Url::parse(address);
    return u ? u->host() : std::string();
}

}  // namespace pelmora
