#pragma once
#include <string>

namespace pelmora {

// Where the app keeps its files: $PELMORA_DATA_DIR, else $XDG_DATA_HOME/pelmora.
// Created (mode 0700) on first call.
std::string dataDir();

}  // namespace pelmora
