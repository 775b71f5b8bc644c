#pragma once
// ICAO 9303 check digits, shared by the parser and the pelmora-ocr helper (no dependencies).
#include <optional>
#include <string_view>

namespace pelmora::mrz {

// Value of one MRZ character: digits 0-9, letters 10-35, "<" 0; nothing for anything else.
inline std::optional<int> charValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c == '<') return 0;
    return std::nullopt;
}

// The check digit (weights 7, 3, 1) of `field`; nothing when it holds a non-MRZ character.
inline std::optional<int> checkDigit(std::string_view field) {
    static constexpr int kWeights[] = {7, 3, 1};
    int sum = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto v = charValue(field[i]);
        if (!v) return std::nullopt;
        sum += *v * kWeights[i % 3];
    }
    return sum % 10;
}

// True when `digit` is the check digit of `field` ("<" counts as 0, as ICAO allows for empty fields).
inline bool checks(std::string_view field, char digit) {
    auto d = checkDigit(field);
    if (!d) return false;
    if (digit == '<') return *d == 0;
    return digit >= '0' && digit <= '9' && *d == digit - '0';
}

}  // namespace pelmora::mrz
