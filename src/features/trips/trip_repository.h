#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/trips/trip.h"

namespace pelmora {

class TripRepository {
public:
    virtual ~TripRepository() = default;
    // A new read-only snapshot on every call.
    virtual TripList list() const = 0;
    // A trip without an id is added with a new one; one with an id takes the place of the stored
    // trip with that id (nothing when there is none). Gives the stored copy.
    virtual TripPtr save(const Trip& trip) = 0;
    virtual void remove(const std::string& id) = 0;
    // Takes a removed profile out of every trip's travellers.
    virtual void forgetTraveller(const std::string& profileId) = 0;
};

// Trips in memory; `onChange` runs after every change (the vault writes its file there).
class InMemoryTripRepository : public TripRepository {
public:
    explicit InMemoryTripRepository(std::vector<TripPtr> initial = {}, std::function<void()> onChange = {})
        : trips_(std::move(initial)), onChange_(std::move(onChange)) {}
    TripList list() const override;
    TripPtr save(const Trip& trip) override;
    void remove(const std::string& id) override;
    void forgetTraveller(const std::string& profileId) override;

private:
    void changed() const {
        if (onChange_) onChange_();
    }
    std::vector<TripPtr> trips_;
    std::function<void()> onChange_;
};

}  // namespace pelmora
