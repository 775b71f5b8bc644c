#include "features/browser/browser_screen_state.h"

namespace pelmora {

// Seams: the TDAC phone capture lands separately.
void BrowserScreenState::onTdacPhoneMessage(const std::vector<nlohmann::json>&) {}
Task<void> BrowserScreenState::_injectTdacPhoneSubmitHook(std::shared_ptr<WebViewController>, std::string) { co_return; }
Task<void> BrowserScreenState::_onTdacPhoneSubmitted(std::string, std::string) { co_return; }

}  // namespace pelmora
