#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/i18n.h"
#include "core/task.h"
#include "features/profiles/profile_repository.h"
#include "features/profiles/vault_file.h"
#include "features/trips/trip_repository.h"
#include "platform/secret_store.h"

namespace pelmora {

inline constexpr const char* kNoSecureStoreNotice = N_("Profiles are not saved: no secure store is available");

// What the vault file holds, sealed.
struct VaultContents {
    std::vector<ProfilePtr> profiles;
    std::optional<std::string> activeId;
    // A vault written before trips existed holds none.
    std::vector<TripPtr> trips;

    std::string toText() const;
    // Throws VaultUnreadable.
    static VaultContents fromText(const std::string& text);
};

// The profile rules of the in-memory store, with every change saved to the vault file at
// once (a small file: writing it on the UI thread costs less than handing it off).
class VaultProfileRepository : public ProfileRepository,
                               public std::enable_shared_from_this<VaultProfileRepository> {
public:
    VaultProfileRepository(VaultFile file, const VaultKey& key, VaultContents contents,
                           std::optional<std::string> notice = {});
    ProfileList list() const override { return rules_.list(); }
    ProfilePtr add(const PassportProfile& profile) override;
    void remove(const std::string& id) override;
    void addPhoneNumber(const std::string& id, const std::string& phone) override;
    ProfilePtr replace(const PassportProfile& profile) override;
    std::optional<std::string> savedActiveId() const override { return activeId_; }
    void saveActiveId(const std::optional<std::string>& id) override;
    std::optional<std::string> notice() const override { return notice_; }
    // The trips kept in the same file; the pointer keeps this repository alive.
    std::shared_ptr<TripRepository> trips() override;
    // Writes the vault now; throws when it cannot.
    void save() const;
    const VaultKey& key() const { return key_; }

private:
    void saveOrReport() const;
    VaultFile file_;
    VaultKey key_;
    InMemoryProfileRepository rules_;
    InMemoryTripRepository trips_;
    std::optional<std::string> activeId_;
    std::optional<std::string> notice_;
};

// The secret-store key under which the vault at `path` keeps its encryption key.
std::string vaultKeyName(const std::string& path);

// Opens the vault at `path` with its key from `keys` (made on the very first start, which
// also brings the seed profile). A vault that cannot be opened with its key is moved aside and
// the list starts empty; without a secret store, or without the key in it, the profiles stay
// in memory and the vault is left alone. Each says so in notice().
Task<std::shared_ptr<ProfileRepository>> openProfileVault(std::shared_ptr<SecretStore> keys, std::string path);

}  // namespace pelmora
