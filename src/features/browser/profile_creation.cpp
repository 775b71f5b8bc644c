#include "features/browser/profile_creation.h"

#include "features/profiles/profile_providers.h"

namespace pelmora {

Task<void> ProfileCreation::_createProfile() {
    std::vector<FileTypeGroup> groups{FileTypeGroup{"images", {"jpg", "jpeg", "png", "heic"}}};
    auto path = co_await platform_.fileDialog->openFile(std::move(groups));
    if (!path) co_return;
    screen_.setStatus("Reading passport image...");
    std::string failure;
    try {
        auto profile = co_await ocrService_.parseImage(*path);
        auto& profiles = screen_.scope().profilesProvider();
        profiles.add(profile);
        auto list = profiles.get();
        if (list && !list->empty()) screen_.scope().activeProfileIdProvider().set(list->back()->id);
        screen_.setStatus("Created profile from passport image");
        co_return;
    } catch (const PassportOcrError& e) {
        // Shown as the plain exception it is: "Exception: OCR failed: ...".
        failure = std::string("Exception: ") + e.what();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    screen_.setStatus("Profile creation failed");
    if (auto* v = screen_.view()) v->showToast("Could not parse passport image: " + failure);
}

}  // namespace pelmora
