#pragma once
#include "features/browser/page_feature.h"
#include "features/profiles/profile.h"

namespace pelmora {

// "Autofill": runs the autofill engine on the current page with a profile, reports the counts
// in the status line and a message, and with "Debug" on shows the debug report. A passport
// that Thailand would refuse (under six months' validity) is filled only when the user says so.
class AutofillCommand {
public:
    explicit AutofillCommand(BrowserScreenContext& screen) : screen_(screen) {}

    Task<void> _autoFill(ProfilePtr profile);

private:
    BrowserScreenContext& screen_;
};

}  // namespace pelmora
