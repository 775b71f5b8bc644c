#pragma once
#include <memory>
#include <optional>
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

    Task<void> _autoFill(ProfilePtr profile);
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
