/*
 * Splits an address with GLib and rebuilds an origin from the parts. Query and fragment are not
 * kept as parts but remain in the stored text, which is what equality compares.
 */
#include "core/url.h"

#include <glib.h>

#include "core/gobject_ptr.h"

namespace pelmora {

std::optional<Url> Url::parse(const std::string& text) {
    char *scheme = nullptr, *host = nullptr, *path = nullptr;
    GError* err = nullptr;
    int port = -1;
    if (!g_uri_split(text.c_str(), G_URI_FLAGS_ENCODED, &scheme, nullptr, &host, &port, &path,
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
    u.port_ = port;
    return u;
}

std::string Url::origin() const {
    if (scheme_.empty() || host_.empty()) return {};
    std::string out = GCharPtr(g_ascii_strdown(scheme_.c_str(), -1)).get();
    // For https, port 443 adds no suffix while 8443 adds ":8443"; a scheme other than http or
    // https has no default here, so a port it names is kept.
    const int defaultPort = out == "https" ? 443 : out == "http" ? 80 : -1;
    out += "://";
    // g_uri_split hands out an IPv6 host without its brackets, so "::1" becomes "[::1]" again.
    out += host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    if (port_ >= 0 && port_ != defaultPort) out += ":" + std::to_string(port_);
    return out;
}

std::string hostOf(const std::string& address) {
    auto u = Url::parse(address);
    return u ? u->host() : std::string();
}

}  // namespace pelmora
