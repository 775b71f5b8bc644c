#include "profile_session.h"

#include <iostream>

#include "core/paths.h"
#include "features/browser/profile_data_eraser.h"
#include "features/profiles/vault_profile_repository.h"
#include "platform/linux/libsecret_store.h"

namespace pelmora {

Task<void> ProfileSession::open() {
    if (opened_) co_return;
    if (opening_) {
        Completion<void> done;
        waiting_.push_back(done);
        co_return co_await done;
    }
    opening_ = true;
    try {
        co_await openOnce();
    } catch (const std::exception& e) {
        std::cerr << "profile vault: " << e.what() << std::endl;
        ctx_.state.overrideRepository(std::make_shared<InMemoryProfileRepository>(
            std::vector<ProfilePtr>{}, std::string("Profiles are not saved: ") + e.what()));
    }
    opened_ = true;
    for (auto& w : std::exchange(waiting_, {})) w.resolve();
}

Task<void> ProfileSession::openOnce() {
    // One key item rather than one Secret Service item per profile: the vault stays one file
    // that is replaced atomically, and a start reads one secret, not a thousand.
    auto keys = std::make_shared<LibsecretStore>(LibsecretStore::kVaultKeySchema);
    auto repo = co_await openProfileVault(keys, dataDir() + "/profiles.vault");
    ctx_.state.overrideRepository(repo);
    // The key exists only while the vault is kept on disk.
    if (auto vault = std::dynamic_pointer_cast<VaultProfileRepository>(repo))
        ctx_.state.setVaultKey(std::make_shared<const VaultKey>(vault->key()));
    auto& platform = ctx_.platform;
    if (platform.keyValueStores && platform.secrets) {
        auto eraser = std::make_shared<ProfileDataEraser>(platform.keyValueStores, platform.secrets);
        ctx_.state.profilesProvider().setDataEraser([eraser](std::string id) { return eraser->erase(std::move(id)); });
    }
}

}  // namespace pelmora
