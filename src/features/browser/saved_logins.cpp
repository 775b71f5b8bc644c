#include "features/browser/browser_screen_state.h"

namespace pelmora {

// Seams: saved logins land separately.
void BrowserScreenState::onCredentialsMessage(const std::vector<nlohmann::json>&) {}
Task<void> BrowserScreenState::_injectCredentialSubmitHook(std::shared_ptr<WebViewController>) { co_return; }
Task<void> BrowserScreenState::_autofillLoginIfSaved(std::shared_ptr<WebViewController>, std::string) { co_return; }
Task<void> BrowserScreenState::_onCredentialSubmitted(std::string, std::string, std::string) { co_return; }

}  // namespace pelmora
