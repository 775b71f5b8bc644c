#include "features/browser/browser_screen_state.h"

namespace pelmora {

void BrowserScreenState::onWebProcessTerminated(const std::string& reason) {
    // The view now shows nothing; the old page state (and any fill in progress) is gone.
    if (shown()) setStatus("The page's web process " + reason + ". Press Reload to load it again.");
}

}  // namespace pelmora
