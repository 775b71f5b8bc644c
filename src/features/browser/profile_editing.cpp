/*
 * Hands the active profile to the editor with the documents found for its display name, and
 * replaces the stored record once the editor returns one.
 */
#include "features/browser/profile_editing.h"

#include "core/i18n.h"
#include "features/profiles/traveller_documents.h"

#include "features/profiles/profile_providers.h"

namespace pelmora {

Task<void> ProfileEditing::_editActiveProfile() {
    auto& profiles = screen_.scope().profilesProvider();
    auto p = resolveActiveProfile(profiles.get(), screen_.activeProfileId());
    BrowserView* v = screen_.view();
    if (!p || !v) co_return;
    ProfileEditorModel editor(*p);
    editor.setDocuments(travellerDocuments(p->displayName()));
    auto saved = co_await v->editProfile(_("Edit profile"), std::move(editor));
    if (!saved) co_return;
    profiles.replace(*saved);
    // The record is already replaced even if the screen closed meanwhile; just the message needs
    // it.
    if (screen_.shown()) screen_.setStatus(_("Saved profile"));
}

}  // namespace pelmora
