// Restoring a profile's cookie snapshot: any text stored under its key.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "features/browser/cookie_store.h"
#include "memory_store.h"
#include "sync_task.h"

using namespace pelmora;

namespace {

class RecordingJar : public CookieJar {
public:
    std::vector<Cookie> set;
    Task<std::vector<Cookie>> getCookies(std::string) override { co_return set; }
    Task<void> setCookie(std::string, Cookie cookie) override {
        set.push_back(std::move(cookie));
        co_return;
    }
    Task<void> removeAllCookies() override {
        set.clear();
        co_return;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto key = std::make_shared<const VaultKey>(VaultFile::newKey());
    auto kv = std::make_shared<fuzz::MemoryStore>();
    auto jar = std::make_shared<RecordingJar>();
    const std::string page = "https://tdac.immigration.go.th/arrival-card/";
    kv->values[ProfileCookieStore::keyFor("p1", "tdac.immigration.go.th")] =
        std::string(reinterpret_cast<const char*>(data), size);
    ProfileCookieStore store(kv, jar, key);
    std::exception_ptr error = fuzz::runToEnd(store.restoreFor("p1", page));
    (void)error;  // a snapshot that is not an array of objects is refused with an exception
    for (const auto& c : jar->set)
        // A stored empty path is kept as written: only a missing or null one becomes "/".
        if (c.name.empty() || !c.path || !c.expiresDateMs) std::abort();
    // What was restored saves back and restores to the same cookies.
    if (!error) {
        auto again = std::make_shared<RecordingJar>();
        again->set = jar->set;
        ProfileCookieStore saver(kv, again, key);
        if (fuzz::runToEnd(saver.saveFor("p1", page))) std::abort();
        auto third = std::make_shared<RecordingJar>();
        ProfileCookieStore restorer(kv, third, key);
        if (fuzz::runToEnd(restorer.restoreFor("p1", page))) std::abort();
        if (third->set.size() != jar->set.size()) std::abort();
        for (std::size_t i = 0; i < jar->set.size(); ++i) {
            const Cookie &a = jar->set[i], &b = third->set[i];
            if (a.name != b.name || a.value != b.value || a.domain != b.domain || a.path != b.path ||
                a.expiresDateMs != b.expiresDateMs || a.isSecure != b.isSecure || a.isHttpOnly != b.isHttpOnly)
                std::abort();
        }
    }
    return 0;
}
