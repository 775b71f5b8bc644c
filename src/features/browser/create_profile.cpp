#include "features/browser/browser_screen_state.h"

namespace pelmora {

// Seam: passport reading lands with the recogniser.
Task<void> BrowserScreenState::_createProfile() { co_return; }

}  // namespace pelmora
