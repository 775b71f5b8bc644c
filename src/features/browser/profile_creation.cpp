/*
 * Turns a picked image into the active profile in one coroutine. The file dialog, the recogniser
 * and the editor suspend it in turn, and a cancel or a failure at one of them ends it before the
 * profile list is touched. What gets stored is the editor's result, not the raw reading.
 */
#include "features/browser/profile_creation.h"

#include "core/i18n.h"
#include "features/profiles/passport_review.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

Task<void> ProfileCreation::_createProfile() {
    std::vector<FileTypeGroup> groups{FileTypeGroup{_("images"), {"jpg", "jpeg", "png", "heic"}}};
    auto path = co_await platform_.fileDialog->openFile(std::move(groups));
    if (!path) co_return;
    screen_.setStatus(_("Reading passport image..."));
    std::string failure;
    // Still empty after the try block means the reading threw; failure then holds the text for the
    // toast.
    std::optional<ProfileEditorModel> review;
    try {
        review = passportReview(co_await ocrService_.readImage(*path));
    } catch (const PassportOcrError& e) {
        // Shown as the plain exception it is: "Exception: OCR failed: ...".
        failure = std::string("Exception: ") + e.what();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!review) {
        screen_.setStatus(_("Profile creation failed"));
        if (auto* v = screen_.view())
            v->showToast(formatText(_("Could not parse passport image: %s"), failure.c_str()));
        co_return;
    }
    // The traveller checks the reading before it becomes a profile; no screen, no profile.
    BrowserView* v = screen_.view();
    if (!v) co_return;
    auto saved = co_await v->editProfile(_("Check the passport reading"), std::move(*review));
    if (!saved) {
        if (screen_.shown()) screen_.setStatus(_("No profile created"));
        co_return;
    }
    auto& profiles = screen_.scope().profilesProvider();
    profiles.add(*saved);
    // Fetched after add: the last entry is taken as the new profile, and its id becomes the active
    // one.
    auto list = profiles.get();
    if (list && !list->empty()) screen_.scope().activeProfileIdProvider().set(list->back()->id);
    screen_.setStatus(_("Created profile from passport image"));
}

}  // namespace pelmora
