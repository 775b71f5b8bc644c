/*
 * Joins the notes of a run's debug rows into one text, then cuts such a text into lines between
 * two banners for printing. Rows without a note leave no blank line.
 */
#include "features/browser/autofill/autofill_debug_log.h"

#include "core/i18n.h"

namespace pelmora {

std::string AutofillDebugLog::text(const FillRunResult& result) {
    std::string log;
    for (const auto& row : result.debugResults()) {
        if (!row.note || row.note->empty()) continue;
        if (!log.empty()) log += '\n';
        log += *row.note;
    }
    return log.empty() ? _("No debug log generated.") : log;
}

std::vector<std::string> AutofillDebugLog::reportLines(const std::string& log) {
    std::vector<std::string> lines{kDebugBannerStart};
    std::string::size_type start = 0;
    while (true) {
        // "a\nb" gives two lines between the banners; an empty log still gives one empty line.
        auto lf = log.find('\n', start);
        lines.push_back(log.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    lines.push_back(kDebugBannerEnd);
    return lines;
}

}  // namespace pelmora
