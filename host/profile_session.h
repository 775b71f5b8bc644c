#pragma once
#include <vector>

#include "app/app_context.h"
#include "core/completion.h"
#include "core/task.h"

namespace pelmora {

// Opens the profile vault once for the process (the window and the profiles command share
// it) and has a profile's removal delete its cookies and saved logins too.
class ProfileSession {
public:
    explicit ProfileSession(AppContext& ctx) : ctx_(ctx) {}
    // The first call opens; the others wait for that opening.
    Task<void> open();

private:
    Task<void> openOnce();
    AppContext& ctx_;
    bool opened_ = false, opening_ = false;
    std::vector<Completion<void>> waiting_;
};

}  // namespace pelmora
