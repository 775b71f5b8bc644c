#pragma once
#include <optional>
#include <string>

namespace pelmora {

// A parsed URI reference (RFC 3986). The text form is the text it was parsed
// from; the host is lower-cased, without port.
class Url {
public:
    static std::optional<Url> parse(const std::string& text);

    const std::string& text() const { return text_; }
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    const std::string& path() const { return path_; }
    int port() const { return port_; }  // -1 when the address names none
    // Scheme, host and port as a page's location.origin spells them: the scheme's default port
    // is left out. Empty without scheme or host.
    std::string origin() const;
    bool operator==(const Url& o) const { return text_ == o.text_; }

private:
    std::string text_, scheme_, host_, path_;
    int port_ = -1;
};

// Host of an address text, lower case; empty when it has none or does not parse.
std::string hostOf(const std::string& address);

}  // namespace pelmora
