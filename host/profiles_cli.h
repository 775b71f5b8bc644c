#pragma once
#include <giomm.h>

#include <optional>

#include "profile_session.h"

namespace pelmora {

// Runs `pelmora profiles ...` for a command line that reached the primary instance, local or
// remote, on the shared profile state; the command line's exit status is set when it ends.
// `localStatus` receives it too when the command line is this process's own.
void runProfilesCommandLine(const Glib::RefPtr<Gio::Application>& app,
                            const Glib::RefPtr<Gio::ApplicationCommandLine>& cl, AppContext& ctx,
                            ProfileSession& session, std::optional<int>& localStatus);

// The verb and its arguments are of a form the command knows (checked before any bus or display).
bool profilesArgumentsWellFormed(const std::vector<std::string>& args);

}  // namespace pelmora
