#pragma once
#include <glib.h>

#include <stdexcept>
#include <string>

namespace pelmora {

// Takes ownership of a GError and turns it into an exception with its message.
class GLibError : public std::runtime_error {
public:
    explicit GLibError(GError* e)
        : std::runtime_error(e && e->message ? e->message : "unknown error"),
          domain_(e ? e->domain : 0), code_(e ? e->code : 0) {
        if (e) g_error_free(e);
    }
    GQuark domain() const { return domain_; }
    int code() const { return code_; }

private:
    GQuark domain_;
    int code_;
};

}  // namespace pelmora
