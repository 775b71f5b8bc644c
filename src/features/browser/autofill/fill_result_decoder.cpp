/*
 * Reads a script's return value leniently into rows: a JSON array, or text holding one, is walked
 * element by element, and other kinds of value count as no rows. Repeated keys are merged, and a
 * debug run without debug rows gets one describing what came back.
 */
#include "features/browser/autofill/fill_result_decoder.h"

#include <map>
#include <stdexcept>

#include "core/text.h"

namespace pelmora {
namespace {

nlohmann::json elementsOf(const ScriptValue& raw) {
    if (!raw) return nlohmann::json::array();
    if (raw->is_array()) return *raw;
    if (raw->is_string()) {
        const std::string text = trim(raw->get<std::string>());
        if (startsWith(text, "[")) {
            // The false turns parse exceptions off; bad text comes back as a discarded value,
            // tested next.
            auto parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_array())
                throw std::runtime_error("fill script returned text that is not a JSON array");
            return parsed;
        }
    }
    return nlohmann::json::array();
}

std::string textForm(const nlohmann::json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

}  // namespace

std::string FillResultDecoder::kindName(const ScriptValue& raw) {
    if (!raw) return "null";
    return raw->type_name();
}

FillRunResult FillResultDecoder::decode(const ScriptValue& raw, std::string site, bool debug) {
    const nlohmann::json elements = elementsOf(raw);
    std::vector<FillFieldResult> rows;
    std::map<std::string, std::size_t> placeOf;
    for (const auto& e : elements) {
        if (!e.is_object()) continue;
        FillFieldResult row;
        if (auto k = e.find("key"); k != e.end()) row.key = textForm(*k);
        if (row.key.empty()) continue;
        // Only a JSON true counts as success; 1 or "true" leaves the row failed.
        if (auto ok = e.find("ok"); ok != e.end()) row.ok = ok->is_boolean() && ok->get<bool>();
        if (auto note = e.find("note"); note != e.end() && !note->is_null()) row.note = textForm(*note);
        // Keys a, b, a give two rows: a with the later content, then b. The map holds indexes,
        // which stay valid when the vector grows.
        if (auto at = placeOf.find(row.key); at != placeOf.end()) {
            rows[at->second] = std::move(row);
        } else {
            placeOf.emplace(row.key, rows.size());
            rows.push_back(std::move(row));
        }
    }
    bool anyDebug = false;
    for (const auto& r : rows) anyDebug = anyDebug || r.isDebug();
    // The row count here is taken before merging and includes skipped elements. The "_debug" key
    // keeps this row out of the success count.
    if (debug && !anyDebug)
        rows.push_back({"_debug:fallback", true,
                        "No JS debug rows. rawType=" + kindName(raw) + ", rows=" + std::to_string(elements.size())});
    return {std::move(site), std::move(rows)};
}

}  // namespace pelmora
