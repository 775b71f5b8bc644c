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
    bool operator==(const Url& o) const { return text_ == o.text_; }

private:
    std::string text_, scheme_, host_, path_;
};

// Host of an address text, lower case; empty when it has none or does not parse.
std::string hostOf(const std::string& address);

}  // namespace pelmora
