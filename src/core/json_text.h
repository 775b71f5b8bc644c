#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pelmora {

// The text form of a JSON value: a string as it is, anything else as JSON writes it (5, true).
inline std::string jsonText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The text form of member `key` of an object; nothing when the member is null or missing.
inline std::optional<std::string> memberText(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return jsonText(*it);
}

}  // namespace pelmora
