#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace pelmora {

// Builds the text of a fill script: an immediately started async arrow function
// whose constant `input` is the JSON input and whose body is the form's script.
class FillScript {
public:
    inline static constexpr std::string_view kPrefix = "      (async () => {\n        const input = ";

    // {"values", "selectors", "labels", "debug", "officialHost", "choices"}, in that order, then
    // "order" (the keys to fill, in turn) for a form whose script takes it and "debugTag" (what
    // its debug lines start with) for a form filled by another form's script. The
    // script runs only on `officialHost` over https; "choices" holds further texts (key to
    // array) that name a value's entry in a list, such as a country's name beside its code.
    static nlohmann::ordered_json input(const nlohmann::ordered_json& values, const nlohmann::ordered_json& selectors,
                                        const nlohmann::ordered_json& labels, bool debug,
                                        const std::string& officialHost,
                                        const nlohmann::ordered_json& choices = nlohmann::ordered_json::object(),
                                        const nlohmann::ordered_json* order = nullptr,
                                        std::string_view debugTag = {});
    // The body begins with ";\n" and ends with "})();\n    ".
    static std::string assemble(const nlohmann::ordered_json& input, std::string_view body);
    // What the asynchronous call runs: the script's promise as the function's result.
    static std::string asyncBody(const std::string& script) { return "return " + script + ";"; }
};

}  // namespace pelmora
