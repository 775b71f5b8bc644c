#include "features/browser/cookie_store.h"

namespace pelmora {

// Seam: snapshots are not kept yet.
Task<void> ProfileCookieStore::saveFor(std::string, std::string) { co_return; }
Task<void> ProfileCookieStore::restoreFor(std::string, std::string) { co_return; }

}  // namespace pelmora
