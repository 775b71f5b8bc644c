#pragma once
#include <string>

namespace pelmora {

// Where the app keeps its files: $PELMORA_DATA_DIR, else $XDG_DATA_HOME/pelmora.
// Created (mode 0700) on first call.
std::string dataDir();
// Where the app keeps what can be made again: $PELMORA_CACHE_DIR, else $XDG_CACHE_HOME/pelmora.
// Created mode 0700.
std::string cacheDir();
// Creates the folder if needed and makes it mode 0700; gives it back.
std::string privateDir(const std::string& dir);

}  // namespace pelmora
