/*
 * Takes one download from the page through a save dialog to a file on disk. The traveller is
 * settled first because the dialog's starting folder depends on it; then the chosen path either
 * starts the transfer or the download is cancelled. From there the work is done by three event
 * callbacks, which share one lookup of the screen and do nothing once it is gone.
 */
#include "features/browser/downloads.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "core/gobject_ptr.h"
#include "core/i18n.h"
#include "features/profiles/profile_providers.h"
#include "features/profiles/traveller_documents.h"

namespace pelmora {
namespace {

// GLib returns newly allocated text; the smart pointer frees it after the copy into the returned
// string.
std::string baseName(const std::string& path) {
    return GCharPtr(g_path_get_basename(path.c_str())).get();
}

}  // namespace

std::string Downloads::folderFor(const std::string& displayName) { return travellerFolder(displayName); }

Task<void> Downloads::_saveDownload(std::shared_ptr<Download> download) {
    std::string name = download->suggestedName();
    if (name.empty()) name = "download";
    ProfilePtr profile = owner_ ? owner_() : nullptr;
    // The owner callback may be unset or may name nobody; both cases fall back to the active
    // traveller. With no profile at all, the empty name selects the common folder.
    if (!profile) profile = resolveActiveProfile(screen_.scope().profilesProvider().get(), screen_.activeProfileId());
    const std::string folder = folderFor(profile ? profile->displayName() : "");
    // The dialog opens in the traveller's folder, so it must be there; when it cannot be made
    // the dialog opens wherever the toolkit starts.
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::optional<std::string> path;
    std::string failure;
    try {
        path = co_await platform_.fileDialog->saveFile(name, folder);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        // Without a dialog nobody can say where the file goes: it is not kept anywhere.
        download->cancel();
        if (screen_.shown()) screen_.setStatus(formatText(_("Could not save %s: %s"), name.c_str(), failure.c_str()));
        co_return;
    }
    // No path and no failure means that the dialog was dismissed, so this is reported as a
    // cancellation and not as an error.
    if (!path) {
        download->cancel();
        if (screen_.shown()) screen_.setStatus(formatText(_("Download of %s cancelled"), name.c_str()));
        co_return;
    }
    const std::string saved = baseName(*path);
    // A download may end after the screen has gone: the events then find `alive` expired.
    std::weak_ptr<BrowserScreenContext*> alive = self_;
    const std::string file = *path;
    // Captures the weak pointer and not `this`, since a callback can run after this object is
    // destroyed. It gives null both for an expired screen and for one that is no longer shown.
    auto screen = [alive]() -> BrowserScreenContext* {
        auto self = alive.lock();
        return self && (*self)->shown() ? *self : nullptr;
    };
    DownloadEvents events{
        .progress =
            [screen, saved](double fraction) {
                auto* s = screen();
                if (!s) return;
                // Clamping keeps the figure within 0 to 100 whatever is reported: 0.456 shows as
                // 46%, 1.2 as 100%.
                const int percent = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
                s->setStatus(formatText(_("Downloading %s: %d%%"), saved.c_str(), percent));
            },
        .finished =
            [screen, saved, file] {
                auto* s = screen();
                if (!s) return;
                s->setStatus(formatText(_("Saved %s"), saved.c_str()));
                if (auto* v = s->view()) v->showSavedFileToast(formatText(_("Saved %s"), saved.c_str()), file);
            },
        .failed =
            [screen, saved](std::string reason) {
                if (auto* s = screen())
                    s->setStatus(formatText(_("Download of %s failed: %s"), saved.c_str(), reason.c_str()));
            },
    };
    download->saveTo(file, std::move(events));
    if (screen_.shown()) screen_.setStatus(formatText(_("Downloading %s"), saved.c_str()));
}

}  // namespace pelmora
