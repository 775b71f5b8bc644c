#pragma once
#include <string>

#include "core/task.h"

namespace pelmora {

// Starts a flow from a signal handler. It runs at once up to its first
// suspension; an exception that escapes it ends the flow with one line on stderr.
void spawn(Task<void> flow, std::string name = "flow");

}  // namespace pelmora
