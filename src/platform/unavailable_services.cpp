/*
 * Supplies the services that stand in until a plug-in installs a real one. Each method throws its
 * service's own error type, with a text built by why(), so callers can catch it as they would a
 * real failure. The classes stay private to this file and are reached only through the three
 * functions at its end.
 */
#include "platform/unavailable_services.h"

#include <string>

namespace pelmora {
namespace {

// For "file dialog" this gives "file dialog unavailable: its plug-in did not register".
std::string why(const char* service) { return std::string(service) + " unavailable: its plug-in did not register"; }

// Coroutines like the real services: the error comes out of the co_await, not out of the call.
class UnavailableFileDialog : public FileDialog {
public:
    Task<std::optional<std::string>> openFile(std::vector<FileTypeGroup>) override {
        throw FileDialogUnavailable(why("file dialog"));
        // Never reached, yet needed: a co_return in the body is what makes this a coroutine.
        // Without it the throw would leave the call itself, before there is a task to await.
        co_return std::nullopt;
    }
    Task<std::optional<std::string>> saveFile(std::string, std::string) override {
        throw FileDialogUnavailable(why("file dialog"));
        co_return std::nullopt;
    }
};

class UnavailableKeyValueStores : public KeyValueStoreFactory {
public:
    Task<std::shared_ptr<KeyValueStore>> open() override {
        // The factory itself fails, so no store object is ever handed out.
        throw StoreUnavailable(why("key-value store"));
        co_return nullptr;
    }
};

class UnavailableSecretStore : public SecretStore {
public:
    Task<std::optional<std::string>> read(std::string) override {
        throw SecretStoreUnavailable(why("secret store"));
        co_return std::nullopt;
    }
    Task<void> write(std::string, std::string) override {
        throw SecretStoreUnavailable(why("secret store"));
        co_return;
    }
    Task<void> remove(std::string) override {
        throw SecretStoreUnavailable(why("secret store"));
        co_return;
    }
};

}  // namespace

std::shared_ptr<FileDialog> unavailableFileDialog() { return std::make_shared<UnavailableFileDialog>(); }
std::shared_ptr<KeyValueStoreFactory> unavailableKeyValueStores() {
    return std::make_shared<UnavailableKeyValueStores>();
}
std::shared_ptr<SecretStore> unavailableSecretStore() { return std::make_shared<UnavailableSecretStore>(); }

}  // namespace pelmora
