#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "features/profiles/profile_editor_model.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

struct ProfileRow {
    std::string id;
    std::string title;     // displayName
    std::string subtitle;  // "MARIVEN KESSLOW • CHINESE"
    bool active = false;
    std::string warning;  // the passport-validity line, or empty
    bool operator==(const ProfileRow&) const = default;
};

// What the profiles screen shows and does, without a display.
class ProfilesScreenModel {
public:
    explicit ProfilesScreenModel(StateScope& scope, TodayClock today = localToday)
        : scope_(scope), today_(std::move(today)) {}
    std::vector<ProfileRow> rows() const;
    void tap(const std::string& id) { scope_.activeProfileIdProvider().set(id); }
    void remove(const std::string& id) { scope_.profilesProvider().remove(id); }

    // The editor for the row's profile; nothing when it is gone.
    std::optional<ProfileEditorModel> editorFor(const std::string& id) const;
    // A record from the editor: a new one is added, an edited one replaces its namesake.
    void save(const PassportProfile& profile);

private:
    StateScope& scope_;
    TodayClock today_;
};

}  // namespace pelmora
