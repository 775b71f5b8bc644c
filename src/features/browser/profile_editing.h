#pragma once
#include "features/browser/page_feature.h"

namespace pelmora {

// "Edit profile": opens the active profile in the profile editor; Save replaces the record with
// its id, Cancel changes nothing.
class ProfileEditing {
public:
    explicit ProfileEditing(BrowserScreenContext& screen) : screen_(screen) {}

    Task<void> _editActiveProfile();

private:
    BrowserScreenContext& screen_;
};

}  // namespace pelmora
