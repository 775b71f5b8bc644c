/*
 * Turns the shared profile state into plain rows for the list and passes edits back to it. Nothing
 * is cached here: rows and editorFor read the provider afresh on each call, so a caller must ask
 * again after a change.
 */
#include "features/profiles/profiles_screen_model.h"

#include "features/profiles/traveller_documents.h"

#include "features/profiles/passport_validity.h"

namespace pelmora {

std::vector<ProfileRow> ProfilesScreenModel::rows() const {
    std::vector<ProfileRow> out;
    auto active = scope_.activeProfileIdProvider().get();
    // Read once, so that all rows are judged against the same day.
    const auto today = today_();
    for (const auto& p : *scope_.profilesProvider().get()) {
        auto warning = passportValidityWarning(*p, today);
        out.push_back({p->id, p->displayName(), p->firstName + " " + p->lastName + " \u2022 " + p->nationality,
                       active && *active == p->id, warning ? warning->line() : std::string()});
    }
    return out;
}

std::optional<ProfileEditorModel> ProfilesScreenModel::editorFor(const std::string& id) const {
    for (const auto& p : *scope_.profilesProvider().get())
        if (p->id == id) {
            ProfileEditorModel editor(*p);
            // Documents are looked up by display name, not id: profiles with the same name get the
            // same files.
            editor.setDocuments(travellerDocuments(p->displayName()));
            return editor;
        }
    return std::nullopt;
}

void ProfilesScreenModel::save(const PassportProfile& profile) {
    // An empty id marks a record that has not been stored yet.
    if (profile.id.empty()) scope_.profilesProvider().add(profile);
    else scope_.profilesProvider().replace(profile);
}

}  // namespace pelmora
