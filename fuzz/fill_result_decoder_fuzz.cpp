// The engine's decoding of what a fill script returned: any JSON value, or any text.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "features/browser/autofill/fill_result_decoder.h"

using namespace pelmora;

namespace {

void check(const ScriptValue& raw, bool debug) {
    FillRunResult r;
    try {
        r = FillResultDecoder::decode(raw, "tdac", debug);
    } catch (const std::runtime_error&) {
        return;  // text that looks like an array but is not one: the documented failure
    }
    std::set<std::string> keys;
    bool anyDebug = false;
    for (const auto& row : r.results) {
        if (row.key.empty() || !keys.insert(row.key).second) std::abort();  // merged by key, never empty
        anyDebug = anyDebug || row.isDebug();
    }
    if (debug && !anyDebug) std::abort();
    if (r.successCount() < 0 || r.failCount() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool debug = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The page gives back either a value (decoded from its JSON) or a string.
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded()) check(value, debug);
    check(nlohmann::json(text), debug);
    return 0;
}
