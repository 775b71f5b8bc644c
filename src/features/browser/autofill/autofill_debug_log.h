#pragma once
#include <string>
#include <vector>

#include "features/browser/autofill/autofill_models.h"

namespace pelmora {

inline constexpr const char* kDebugBannerStart = "=== Pelmora Autofill Debug Start ===";
inline constexpr const char* kDebugBannerEnd = "=== Pelmora Autofill Debug End ===";

// The debug log of a fill run: the notes of its debug rows, one per line.
class AutofillDebugLog {
public:
    static std::string text(const FillRunResult& result);
    // The banner, every line of the log, the closing banner.
    static std::vector<std::string> reportLines(const std::string& log);
};

}  // namespace pelmora
