#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The form family a page belongs to: mdac is the Malaysia Digital Arrival Card, sgac the SG
// Arrival Card.
enum class SupportedSite { tm30, tdac, genericVisa, unknown, mdac, sgac };

// "tm30", "tdac", "genericVisa", "unknown", "mdac", "sgac".
std::string_view siteName(SupportedSite site);
// "SupportedSite." + the name.
std::string siteText(SupportedSite site);

// One row of a fill run: a field (value key) or a debug step ("_debug:N").
struct FillFieldResult {
    std::string key;
    bool ok = false;
    std::optional<std::string> note;

    bool isDebug() const;
    bool operator==(const FillFieldResult&) const = default;
};

// The outcome of one fill run; counts are over data rows only.
struct FillRunResult {
    std::string site;
    std::vector<FillFieldResult> results;
    // Set when nothing was filled because the document is not the form's official site.
    std::optional<std::string> refusal = {};

    std::vector<FillFieldResult> dataResults() const;
    std::vector<FillFieldResult> debugResults() const;
    int successCount() const;
    int failCount() const;
};

}  // namespace pelmora
