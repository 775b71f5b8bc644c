/*
 * Works out where a traveller's files live and lists what is there. The display name becomes a
 * single folder below the download folder, and the listing reads that folder's direct entries
 * without descending further.
 */
#include "features/profiles/traveller_documents.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>

namespace pelmora {
namespace {

// One folder name from outside text (a passport's name): no separators, no "." or "..".
std::string folderName(std::string name) {
    // "A/B" becomes "A_B", and ".." becomes "_", so the result stays one level below the parent
    // folder.
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "_";
    return name;
}

}  // namespace

std::string travellerFolder(const std::string& displayName) {
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = (downloads ? std::string(downloads) : std::string(g_get_home_dir()) + "/Downloads") + "/Pelmora";
    if (!displayName.empty()) folder += "/" + folderName(displayName);
    return folder;
}

std::vector<std::string> travellerDocuments(const std::string& displayName) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator(travellerFolder(displayName), ec)) {
        std::error_code fileError;
        // A partly written download is not a document yet.
        if (!entry.is_regular_file(fileError) || entry.path().extension() == ".download") continue;
        // If the time cannot be read, the call returns the earliest possible time, which sorts
        // that file last.
        found.emplace_back(entry.last_write_time(fileError), entry.path().string());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Equal times fall back to the path, so the order does not vary between calls.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

}  // namespace pelmora
