/*
 * Keeps profiles, trips and the active id together in one encrypted file. openProfileVault decides
 * how a session starts, with a stored vault, a new one or memory only, from whether the file
 * exists and what the secret store returns for its key. After that, a change is applied in memory
 * first and then the complete contents are turned into text, sealed and written again. The trip
 * store shares this path through a callback, so a change to a trip rewrites the profiles too.
 */
#include "features/profiles/vault_profile_repository.h"

#include <sodium.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "features/profiles/profile_json.h"
#include "features/trips/trip_json.h"

namespace pelmora {
namespace {

// fromText refuses any other number, and openProfileVault then moves the file aside, so raising
// this needs a way to read the older format.
constexpr int kFormat = 1;

std::vector<ProfilePtr> firstStartProfiles() { return {std::make_shared<const PassportProfile>(seedProfile())}; }

}  // namespace

std::string VaultContents::toText() const {
    nlohmann::ordered_json j;
    j["format"] = kFormat;
    j["activeId"] = activeId ? nlohmann::ordered_json(*activeId) : nlohmann::ordered_json(nullptr);
    auto& list = j["profiles"] = nlohmann::ordered_json::array();
    for (const auto& p : profiles) list.push_back(profileToJson(*p));
    auto& tripList = j["trips"] = nlohmann::ordered_json::array();
    for (const auto& t : trips) tripList.push_back(tripToJson(*t));
    return j.dump();
}

// Damage of any kind surfaces as VaultUnreadable, the one type openProfileVault handles by moving
// the file aside. The exception for an unknown format matches neither handler below and passes
// through unchanged.
VaultContents VaultContents::fromText(const std::string& text) {
    try {
        auto j = nlohmann::json::parse(text);
        if (j.at("format").get<int>() != kFormat) throw VaultUnreadable("the profile vault has an unknown format");
        VaultContents c;
        if (!j.at("activeId").is_null()) c.activeId = j.at("activeId").get<std::string>();
        for (const auto& p : j.at("profiles"))
            c.profiles.push_back(std::make_shared<const PassportProfile>(profileFromJson(p)));
        // Trips are optional: a vault without the entry opens with none, while a missing
        // "profiles" or "activeId" counts as damage.
        if (j.contains("trips"))
            for (const auto& t : j.at("trips")) c.trips.push_back(std::make_shared<const Trip>(tripFromJson(t)));
        return c;
    } catch (const nlohmann::json::exception&) {
        // The parser's message may quote the contents: keep it out.
        throw VaultUnreadable("the profile vault's contents are damaged");
    } catch (const std::invalid_argument&) {
        throw VaultUnreadable("the profile vault's contents are damaged");
    }
}

// trips_ holds a callback to this object, so the repository must stay at one address for as long
// as the trip store is used.
VaultProfileRepository::VaultProfileRepository(VaultFile file, const VaultKey& key, VaultContents contents,
                                               std::optional<std::string> notice)
    : file_(std::move(file)), key_(key), rules_(std::move(contents.profiles)),
      trips_(std::move(contents.trips), [this] { saveOrReport(); }), activeId_(std::move(contents.activeId)),
      notice_(std::move(notice)) {}

std::shared_ptr<TripRepository> VaultProfileRepository::trips() {
    // The returned pointer refers to trips_ but shares ownership of the whole repository, so
    // holding only the trips keeps the vault alive. It requires that the repository is itself
    // owned by a shared_ptr.
    return std::shared_ptr<TripRepository>(shared_from_this(), &trips_);
}

ProfilePtr VaultProfileRepository::add(const PassportProfile& profile) {
    // The rules run first; if they throw, nothing is written.
    auto stored = rules_.add(profile);
    saveOrReport();
    return stored;
}

void VaultProfileRepository::remove(const std::string& id) {
    rules_.remove(id);
    saveOrReport();
}

void VaultProfileRepository::addPhoneNumber(const std::string& id, const std::string& phone) {
    rules_.addPhoneNumber(id, phone);
    saveOrReport();
}

ProfilePtr VaultProfileRepository::replace(const PassportProfile& profile) {
    auto stored = rules_.replace(profile);
    // A null result means nothing was replaced, so the file need not be rewritten.
    if (stored) saveOrReport();
    return stored;
}

void VaultProfileRepository::saveActiveId(const std::optional<std::string>& id) {
    // Choosing the profile that is already active costs no encryption or disk write.
    if (id == activeId_) return;
    activeId_ = id;
    saveOrReport();
}

// Writes everything, not just the change. The serialised text holds the profiles in the clear, so
// it is wiped whether or not the write succeeds. Errors go on to the caller: openProfileVault lets
// them out, while saveOrReport only prints them.
void VaultProfileRepository::save() const {
    VaultContents c{*rules_.list(), activeId_, *trips_.list()};
    std::string text = c.toText();
    try {
        file_.write(key_, text);
    } catch (...) {
        sodium_memzero(text.data(), text.size());
        throw;
    }
    sodium_memzero(text.data(), text.size());
}

// The store's operations do not fail: the change stays in memory for the session.
void VaultProfileRepository::saveOrReport() const {
    try {
        save();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    }
}

// The path is used exactly as given: another spelling of the same path looks for a different key.
std::string vaultKeyName(const std::string& path) { return "vault::" + path; }

// An existing file with no key gives a memory-only session. An existing file with a bad key or bad
// contents is moved aside and replaced by an empty vault. With no file, a usable stored key is
// kept and the vault starts with the seed profile.
Task<std::shared_ptr<ProfileRepository>> openProfileVault(std::shared_ptr<SecretStore> keys, std::string path) {
    VaultFile file(path);
    // Taken once at the start, because the choices below depend on how things stood before this
    // call changed anything.
    const bool existed = file.exists();
    auto inMemory = [&](std::string notice) {
        // When a vault file exists the list starts empty, so the seed profile is not shown in
        // place of the saved ones.
        return std::make_shared<InMemoryProfileRepository>(
            existed ? std::vector<ProfilePtr>{} : firstStartProfiles(), std::move(notice));
    };
    std::optional<std::string> keyText;
    try {
        keyText = co_await keys->read(vaultKeyName(path));
    } catch (const std::exception& e) {
        std::cerr << "profile vault: " << e.what() << std::endl;
        co_return inMemory(_(kNoSecureStoreNotice));
    }
    // A keyring that is locked, or not the one the key went to, also finds no key: the vault
    // may be fine, so it stays as it is and this session keeps its profiles in memory.
    if (existed && !keyText)
        co_return inMemory(formatText(
            _("Profiles are not saved: the key to %s is not in the keyring (is it locked?); the file is left as it is"),
            path.c_str()));
    VaultKey key{};
    const bool haveKey = keyText && VaultFile::decodeKey(*keyText, key);
    if (keyText) sodium_memzero(keyText->data(), keyText->size());

    VaultContents contents;
    std::optional<std::string> notice;
    if (existed) {
        try {
            if (!haveKey) throw VaultUnreadable("the profile vault's key in the secret store is damaged");
            std::string text = file.read(key);
            contents = VaultContents::fromText(text);
            sodium_memzero(text.data(), text.size());
            co_return std::make_shared<VaultProfileRepository>(file, key, std::move(contents));
        } catch (const VaultUnreadable& e) {
            std::cerr << "profile vault: " << e.what() << std::endl;
        }
        // This runs outside the try block, so if the file cannot be moved the error reaches the
        // caller and the old vault is not overwritten.
        const std::string moved = file.moveAside();
        notice = formatText(_("Saved profiles could not be read; they were moved to %s. Starting with an empty list"),
                            moved.c_str());
    } else {
        contents.profiles = firstStartProfiles();
    }
    // A key that decoded is reused even after its vault was moved aside. A new key goes to the
    // secret store before anything is sealed with it; the other order could leave a vault that
    // nobody can open.
    if (!haveKey) {
        key = VaultFile::newKey();
        try {
            co_await keys->write(vaultKeyName(path), VaultFile::encodeKey(key));
        } catch (const std::exception& e) {
            std::cerr << "profile vault: " << e.what() << std::endl;
            co_return inMemory(_(kNoSecureStoreNotice));
        }
    }
    auto repo = std::make_shared<VaultProfileRepository>(file, key, std::move(contents), std::move(notice));
    // From now on the vault exists: the seed profile never comes back, an empty list stays empty.
    repo->save();
    co_return repo;
}

}  // namespace pelmora
