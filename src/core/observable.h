#pragma once
// A value that tells its watchers whenever it is set, equal or not.
#include <sigc++/sigc++.h>

#include <utility>

namespace pelmora {

template <typename T> class Observable {
public:
    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}
    const T& get() const { return value_; }
    void set(T v) {
        value_ = std::move(v);
        changed_.emit();
    }
    sigc::signal<void()>& changed() { return changed_; }

private:
    T value_;
    sigc::signal<void()> changed_;
};

}  // namespace pelmora
