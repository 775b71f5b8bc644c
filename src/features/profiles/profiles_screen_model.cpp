#include "features/profiles/profiles_screen_model.h"

namespace pelmora {

std::vector<ProfileRow> ProfilesScreenModel::rows() const {
    std::vector<ProfileRow> out;
    auto active = scope_.activeProfileIdProvider().get();
    for (const auto& p : *scope_.profilesProvider().get())
        out.push_back({p->id, p->displayName(), p->firstName + " " + p->lastName + " \u2022 " + p->nationality,
                       active && *active == p->id});
    return out;
}

}  // namespace pelmora
