#include "features/browser/browser_screen_state.h"

namespace pelmora {

// Seam: the autofill engine lands separately.
Task<void> BrowserScreenState::_autoFill(ProfilePtr) { co_return; }

}  // namespace pelmora
