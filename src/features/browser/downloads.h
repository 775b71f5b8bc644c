#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/task.h"
#include "features/browser/page_feature.h"
#include "features/profiles/profile.h"
#include "platform/platform_services.h"

namespace pelmora {

// Downloads the pages start (a TDAC confirmation, a TM30 receipt): each asks where to save,
// starting in the traveller's own folder with the site's file name, then shows its progress in
// the status line and its end in a toast that can open the file.
class Downloads {
public:
    Downloads(BrowserScreenContext& screen, PlatformServices& platform)
        : screen_(screen), platform_(platform), self_(std::make_shared<BrowserScreenContext*>(&screen)) {}

    // Whose download it is when not the active traveller's (the one just filled on a trip's form).
    void setOwner(std::function<ProfilePtr()> owner) { owner_ = std::move(owner); }
    // A cancelled dialog cancels the download.
    Task<void> _saveDownload(std::shared_ptr<Download> download);
    // ~/Downloads/Pelmora/<display name>, or ~/Downloads/Pelmora without one.
    static std::string folderFor(const std::string& displayName);

private:
    BrowserScreenContext& screen_;
    PlatformServices& platform_;
    // Downloads outlive this object; they hold it weakly and find it gone with the screen.
    std::shared_ptr<BrowserScreenContext*> self_;
    std::function<ProfilePtr()> owner_;
};

}  // namespace pelmora
