#pragma once
// The one home of small text helpers.
#include <algorithm>
#include <string>
#include <string_view>

namespace pelmora {

// Trims ASCII whitespace at both ends.
inline std::string trim(std::string_view s) {
    const char* ws = " \t\n\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

inline bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A-Z become a-z; every other byte stays (the locale plays no part).
inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

// Upper case by Unicode rules (ß becomes SS), as passports print names; invalid UTF-8 stays as it is.
// Defined in text.cpp so that this header stays free of GLib for the recogniser's build.
std::string upperUtf8(std::string_view s);

}  // namespace pelmora
