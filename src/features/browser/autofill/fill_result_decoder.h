#pragma once
#include <string>

#include "features/browser/autofill/autofill_models.h"
#include "platform/web_view.h"

namespace pelmora {

// Turns what a fill script returned into a FillRunResult: rows merged by key
// (a repeated key takes the later content at the earlier place).
class FillResultDecoder {
public:
    // Throws std::runtime_error for a text that begins with "[" but is not a JSON array.
    static FillRunResult decode(const ScriptValue& raw, std::string site, bool debug);
    // A short readable name of the kind of value the page gave back.
    static std::string kindName(const ScriptValue& raw);
};

}  // namespace pelmora
