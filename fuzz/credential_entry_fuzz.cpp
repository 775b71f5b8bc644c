// Reading a saved login: any text stored as its key-value entry, with or without a password in
// the secret store.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "features/browser/credential_store.h"
#include "memory_store.h"
#include "sync_task.h"

using namespace pelmora;

namespace {

// Holds a single secret and ignores the key it is asked for, which is enough for a target that
// uses one login.
class MemorySecrets : public SecretStore {
public:
    std::optional<std::string> password;
    Task<std::optional<std::string>> read(std::string) override { co_return password; }
    Task<void> write(std::string, std::string value) override {
        password = std::move(value);
        co_return;
    }
    Task<void> remove(std::string) override {
        password.reset();
        co_return;
    }
};

}  // namespace

// The first byte picks the state of the secret store and the rest becomes the stored entry. A
// login that can be read must then survive a save and a second read unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto kv = std::make_shared<fuzz::MemoryStore>();
    auto secrets = std::make_shared<MemorySecrets>();
    // The input "1{}" starts with an odd byte (0x31), so the password is present and the entry is
    // "{}".
    if (data[0] & 1) secrets->password = "from-keyring";
    const std::string key = ProfileCredentialStore::keyFor("p1", "https://tm30.immigration.go.th");
    kv->values[key] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    ProfileCredentialStore store(kv, secrets);
    // The outer optional tells whether the flow returned, the inner one whether it found a login.
    std::optional<std::optional<SavedCredential>> got;
    std::exception_ptr error = fuzz::runToEnd(store.read("https://tm30.immigration.go.th", "p1"), &got);
    // Arbitrary text may be refused or yield no login; only a login that is returned has to meet
    // the checks below.
    if (error || !got || !*got) return 0;
    const SavedCredential& c = **got;
    if (c.username.empty() || c.password.empty() || c.host.empty()) std::abort();
    // A password in the secret store wins over one written in the entry.
    if (secrets->password && c.password != *secrets->password) std::abort();
    // Saving it again keeps the password out of the entry and reads back the same login.
    if (fuzz::runToEnd(store.save("https://tm30.immigration.go.th", c.password, "p1", c.username))) std::abort();
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check below.
    const auto entry = nlohmann::json::parse(kv->values[key], nullptr, false);
    if (!entry.is_object() || entry.contains("password")) std::abort();
    std::optional<std::optional<SavedCredential>> again;
    if (fuzz::runToEnd(store.read("https://tm30.immigration.go.th", "p1"), &again)) std::abort();
    if (!again || !*again || (*again)->username != c.username || (*again)->password != c.password ||
        (*again)->host != "tm30.immigration.go.th")
        std::abort();
    return 0;
}
