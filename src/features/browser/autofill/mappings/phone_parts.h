#pragma once
#include <cctype>
#include <string>

namespace pelmora {

// "+44" of "+44 20 7946 0000": the code a form asks for beside the number; empty when the
// number is not written with one, or without a separator after it (where the code ends is
// then not known, and the number goes whole).
inline std::string phoneCountryCode(const std::string& phone) {
    if (phone.size() < 2 || phone[0] != '+') return {};
    std::string code = "+";
    for (std::size_t i = 1; i < phone.size() && i <= 4 && std::isdigit(static_cast<unsigned char>(phone[i])); ++i)
        code += phone[i];
    const std::size_t end = code.size();
    if (code.size() == 1 || end >= phone.size() || std::isdigit(static_cast<unsigned char>(phone[end]))) return {};
    return code;
}

}  // namespace pelmora
