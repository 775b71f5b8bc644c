#pragma once
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelmora {

using VaultKey = std::array<unsigned char, 32>;

// Why the vault file could not be opened: damaged, made with another key, or not readable.
class VaultUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// XChaCha20-Poly1305 (libsodium) with `key`: a random nonce, then the ciphertext. `label` is
// bound to it (authenticated, not stored): a sealed text opens only under the label it was made
// with.
std::string sealWithKey(const VaultKey& key, std::string_view plaintext, std::string_view label);
// None when the bytes were not sealed with this key and label, or were changed since.
std::optional<std::string> openWithKey(const VaultKey& key, std::string_view sealed, std::string_view label);

// One file sealed with XChaCha20-Poly1305 (libsodium): a header, a random nonce, the
// ciphertext. Writes replace the file atomically, so a crash leaves the old or the new one.
class VaultFile {
public:
    explicit VaultFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    bool exists() const;
    // Throws VaultUnreadable.
    std::string read(const VaultKey& key) const;
    // Throws std::runtime_error, whose text never holds the contents.
    void write(const VaultKey& key, const std::string& plaintext) const;
    // Renames the file beside itself under a new name and returns that name.
    std::string moveAside() const;

    static VaultKey newKey();
    static std::string encodeKey(const VaultKey& key);
    // False when the text is not a key that encodeKey made.
    static bool decodeKey(const std::string& text, VaultKey& key);

private:
    std::string path_;
};

}  // namespace pelmora
