#pragma once
#include "core/i18n.h"
#include "features/profiles/passport_parser.h"
#include "features/profiles/profile_editor_model.h"

namespace pelmora {

inline constexpr const char* kUnreadMrzNotice =
    N_("The passport's machine-readable lines could not be read; check every field");

// The editor filled with a passport reading, each field marked by where it came from.
ProfileEditorModel passportReview(const PassportReading& reading);

}  // namespace pelmora
