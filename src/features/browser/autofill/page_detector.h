#pragma once
#include "core/url.h"
#include "features/browser/autofill/autofill_models.h"

namespace pelmora {

// Classifies a page address into the form family that can fill it.
class PageDetector {
public:
    static SupportedSite detect(const Url& url);
};

}  // namespace pelmora
