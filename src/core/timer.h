#pragma once
#include <chrono>

#include "core/task.h"

namespace pelmora {

// Resumes after the delay, from the GLib main loop.
Task<void> sleepFor(std::chrono::milliseconds delay);
// Resumes on the next idle turn of the main loop.
Task<void> nextIdle();

}  // namespace pelmora
