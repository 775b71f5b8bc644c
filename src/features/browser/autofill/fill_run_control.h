#pragma once
#include <functional>

namespace pelmora {

// Follows one fill run and ends it early. The fill script counts the fields it has done
// and reads a stop flag between two fields; the engine relays both (fill_run_follower).
class FillRunControl {
public:
    // Fields done so far and fields in the run.
    std::function<void(int done, int total)> onProgress;

    // Ends the run between two fields: what was filled stays, the rest is reported not filled.
    void stop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }

private:
    bool stopRequested_ = false;
};

}  // namespace pelmora
