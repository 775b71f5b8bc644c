#pragma once
#include <string>
#include <vector>

#include "features/profiles/profile_providers.h"

namespace pelmora {

struct ProfileRow {
    std::string id;
    std::string title;     // displayName
    std::string subtitle;  // "MARIVEN KESSLOW • CHINESE"
    bool active = false;
};

// What the profiles screen shows and does, without a display.
class ProfilesScreenModel {
public:
    explicit ProfilesScreenModel(StateScope& scope) : scope_(scope) {}
    std::vector<ProfileRow> rows() const;
    void tap(const std::string& id) { scope_.activeProfileIdProvider().set(id); }
    void remove(const std::string& id) { scope_.profilesProvider().remove(id); }

private:
    StateScope& scope_;
};

}  // namespace pelmora
