/*
 * Turns a chosen passport image into a profile, adds it to the shared list and makes the list's
 * last entry active. Closing the file dialog without a choice changes nothing.
 */
#include "features/browser/browser_screen_state.h"

namespace pelmora {

Task<void> BrowserScreenState::_createProfile() {
    std::vector<FileTypeGroup> groups{FileTypeGroup{"images", {"jpg", "jpeg", "png", "heic"}}};
    auto path = co_await platform().fileDialog->openFile(std::move(groups));
    if (!path) co_return;
    setStatus("Reading passport image...");
    std::string failure;
    try {
        auto profile = co_await ocrService.parseImage(*path);
        scope().profilesProvider().add(profile);
        auto list = profiles();
        // A null or empty list leaves the active profile as it was.
        if (list && !list->empty()) scope().activeProfileIdProvider().set(list->back()->id);
        setStatus("Created profile from passport image");
        co_return;
    } catch (const PassportOcrError& e) {
        // Shown as the plain exception it is: "Exception: OCR failed: ...".
        failure = std::string("Exception: ") + e.what();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached from the two handlers alone, because success returns inside the try block.
    setStatus("Profile creation failed");
    if (auto* v = view()) v->showToast("Could not parse passport image: " + failure);
}

}  // namespace pelmora
