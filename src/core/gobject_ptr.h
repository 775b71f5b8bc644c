#pragma once
// Owning handles for GLib memory: a GObject reference, a g_malloc'd string, other C types.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace pelmora {

// Holds one reference to a GObject: unref on destruction, ref on copy.
template <typename T> class GObjectPtr {
public:
    GObjectPtr() = default;
    // Takes over a reference that the caller owns (what a _new or _finish call returns).
    explicit GObjectPtr(T* p) noexcept : p_(p) {}
    // Adds a reference of its own to an object that someone else owns.
    static GObjectPtr ref(T* p) { return GObjectPtr(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }

    GObjectPtr(const GObjectPtr& o) : p_(o.p_ ? static_cast<T*>(g_object_ref(o.p_)) : nullptr) {}
    GObjectPtr(GObjectPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~GObjectPtr() {
        if (p_) g_object_unref(p_);
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Deleter for std::unique_ptr from a C free function: std::unique_ptr<GUri, GFreeWith<g_uri_unref>>.
template <auto Free> struct GFreeWith {
    template <typename T> void operator()(T* p) const noexcept { Free(p); }
};
// A string that GLib allocated and the caller must g_free.
using GCharPtr = std::unique_ptr<char, GFreeWith<g_free>>;

}  // namespace pelmora
