/*
 * Composes the script text in two steps: input() gathers the form's data into one JSON object, and
 * assemble() sets that object between the fixed prefix and the form's script body.
 */
#include "features/browser/autofill/fill_script.h"

namespace pelmora {

nlohmann::ordered_json FillScript::input(const nlohmann::ordered_json& values, const nlohmann::ordered_json& selectors,
                                         const nlohmann::ordered_json& labels, bool debug,
                                         const std::string& officialHost, const nlohmann::ordered_json& choices,
                                         const nlohmann::ordered_json* order, std::string_view debugTag) {
    nlohmann::ordered_json in = nlohmann::ordered_json::object();
    in["values"] = values;
    in["selectors"] = selectors;
    in["labels"] = labels;
    in["debug"] = debug;
    in["officialHost"] = officialHost;
    in["choices"] = choices;
    // The two optional keys are left out altogether when not given, rather than written as null or
    // empty.
    if (order) in["order"] = *order;
    if (!debugTag.empty()) in["debugTag"] = debugTag;
    return in;
}

std::string FillScript::assemble(const nlohmann::ordered_json& input, std::string_view body) {
    std::string script(kPrefix);
    // JSON is a subset of JavaScript's expressions, so profile text cannot break out of the literal.
    script += input.dump();
    // The body's leading ";" closes the const statement that the prefix opened. The dump before it
    // throws if a text is not valid UTF-8.
    script += body;
    return script;
}

}  // namespace pelmora
