#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "features/browser/autofill/fill_run_control.h"
#include "features/browser/page_feature.h"
#include "features/profiles/profile.h"

namespace pelmora {

// "Autofill": runs the autofill engine on the current page with a profile, reports the counts
// in the status line and a message, and with "Debug" on shows the debug report. A passport
// that Thailand would refuse (under six months' validity) is filled only when the user says so.
// One run at a time; while it runs it tells its progress per field and "Stop" ends it between
// two fields.
class AutofillCommand {
public:
    explicit AutofillCommand(BrowserScreenContext& screen) : screen_(screen) {}

    // Fills as `profile`, with the active trip's travel and accommodation answers when one is chosen.
    Task<void> _autoFill(ProfilePtr profile);
    // Told the traveller and the document of each run that was not refused and entered something;
    // `complete` when it was not stopped either and left no field it found unfilled.
    std::function<void(const std::string& profileId, const std::string& page, bool complete)> onFilled;
    bool running() const { return run_ != nullptr; }
    bool stopping() const { return run_ && run_->stopRequested(); }
    // Fields done and fields in the run, once the page has told them.
    std::optional<std::pair<int, int>> progress() const { return progress_; }
    // What was filled stays; the rest is reported not filled.
    void stop();

private:
    BrowserScreenContext& screen_;
    std::shared_ptr<FillRunControl> run_;
    std::optional<std::pair<int, int>> progress_;
};

}  // namespace pelmora
