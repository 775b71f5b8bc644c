#pragma once
// "Is the screen still shown?" for flows that resume after a suspension.
#include <memory>

namespace pelmora {

class Liveness {
public:
    Liveness() = default;
    explicit Liveness(std::weak_ptr<const bool> t) : token_(std::move(t)) {}
    bool alive() const {
        auto t = token_.lock();
        return t && *t;
    }

private:
    std::weak_ptr<const bool> token_;
};

class Lifetime {
public:
    Lifetime() : token_(std::make_shared<bool>(true)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { end(); }
    Liveness watch() const { return Liveness(token_); }
    void end() { *token_ = false; }

private:
    std::shared_ptr<bool> token_;
};

}  // namespace pelmora
