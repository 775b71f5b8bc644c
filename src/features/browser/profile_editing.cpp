#include "features/browser/profile_editing.h"

#include "features/profiles/profile_providers.h"

namespace pelmora {

Task<void> ProfileEditing::_editActiveProfile() {
    auto& profiles = screen_.scope().profilesProvider();
    auto p = resolveActiveProfile(profiles.get(), screen_.activeProfileId());
    BrowserView* v = screen_.view();
    if (!p || !v) co_return;
    auto saved = co_await v->editProfile("Edit profile", ProfileEditorModel(*p));
    if (!saved) co_return;
    profiles.replace(*saved);
    if (screen_.shown()) screen_.setStatus("Saved profile");
}

}  // namespace pelmora
