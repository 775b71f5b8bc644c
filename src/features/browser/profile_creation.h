#pragma once
#include "features/browser/page_feature.h"
#include "features/profiles/passport_ocr_service.h"
#include "platform/platform_services.h"

namespace pelmora {

// "Create profile": picks a passport photo, reads it, lets the traveller check the reading in
// the profile editor and adds what is saved as the active profile. Owns the screen's
// PassportOcrService.
class ProfileCreation {
public:
    ProfileCreation(BrowserScreenContext& screen, PlatformServices& platform)
        : screen_(screen), platform_(platform), ocrService_(platform.processes) {}

    Task<void> _createProfile();

private:
    BrowserScreenContext& screen_;
    PlatformServices& platform_;
    PassportOcrService ocrService_;
};

}  // namespace pelmora
