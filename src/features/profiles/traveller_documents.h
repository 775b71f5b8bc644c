#pragma once
#include <string>
#include <vector>

namespace pelmora {

// ~/Downloads/Pelmora/<display name> (the user's download folder where the desktop names one),
// or ~/Downloads/Pelmora without a name: where a traveller's receipts and confirmations go.
std::string travellerFolder(const std::string& displayName);

// The files saved in a traveller's folder, newest first; none when it does not exist.
std::vector<std::string> travellerDocuments(const std::string& displayName);

}  // namespace pelmora
