#pragma once
#include <memory>

#include "core/task.h"
#include "features/browser/autofill/fill_run_control.h"
#include "platform/web_view.h"

namespace pelmora {

// While a fill script runs, reads its progress from the page every so often and hands a
// Stop to it. Ends by itself once `running` turns false or the page no longer answers.
class FillRunFollower {
public:
    static Task<void> follow(std::shared_ptr<WebViewController> controller, std::shared_ptr<FillRunControl> control,
                             std::shared_ptr<const bool> running);
    // The page-side reading: {done, total} of the run, after setting its stop flag when asked.
    static std::string readScript(bool stop);
};

}  // namespace pelmora
