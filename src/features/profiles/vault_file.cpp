/*
 * Encrypts text under a 32-byte key and keeps it in a single file. VaultFile::write puts a fixed
 * header before the output of sealWithKey, and read checks that header before handing the rest to
 * openWithKey. The header also serves as the label, so it is authenticated along with the
 * contents. The key itself is not in the file: callers get one from newKey and carry it as text
 * through encodeKey and decodeKey.
 */
#include "features/profiles/vault_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace pelmora {
namespace {

constexpr char kMagic[] = "PELMORA-VAULT-1\n";
// Leaves out the terminating NUL, so the header is 16 bytes. With a 24-byte nonce and a 16-byte
// tag, a plaintext of 100 bytes makes a file of 156.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// The static is initialised once, even with several threads. sodium_init returns 1 when the
// library was already started, so only a negative result is a failure.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("profile vault: libsodium cannot start");
}

// Reads errno, so it must be called before anything else that could change it.
std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error("profile vault: " + what + " " + path + ": " + std::strerror(errno));
}

// Closes on every path out of the writer.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// write may accept only part of the bytes, so the loop goes on from done; an interrupted call is
// simply repeated.
void writeAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw systemError("cannot write", path);
        done += static_cast<std::size_t>(n);
    }
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can be opened as a directory.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string sealWithKey(const VaultKey& key, std::string_view plaintext, std::string_view label) {
    ensureSodium();
    std::string out(kNonceSize + plaintext.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // Each seal needs a fresh nonce: using one twice with the same key would break the encryption.
    randombytes_buf(nonce, kNonceSize);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, &sealedSize, reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(),
        reinterpret_cast<const unsigned char*>(label.data()), label.size(), nullptr, nonce, key.data());
    out.resize(kNonceSize + sealedSize);
    return out;
}

std::optional<std::string> openWithKey(const VaultKey& key, std::string_view sealed, std::string_view label) {
    ensureSodium();
    // Without this check the subtraction for plain's size could wrap round. Exactly 40 bytes is
    // the smallest valid input and opens to an empty text.
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t cipherSize = sealed.size() - kNonceSize;
    std::string plain(cipherSize - kTagSize, '\0');
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr, nonce + kNonceSize, cipherSize,
            reinterpret_cast<const unsigned char*>(label.data()), label.size(), nonce, key.data()) != 0)
        return std::nullopt;
    plain.resize(plainSize);
    return plain;
}

bool VaultFile::exists() const {
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    struct stat st {};
    return ::lstat(path_.c_str(), &st) == 0;
}

std::string VaultFile::read(const VaultKey& key) const {
    Fd in{::open(path_.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throw VaultUnreadable("cannot open " + path_ + ": " + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw VaultUnreadable("cannot read " + path_ + ": " + std::strerror(errno));
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    // A file shorter than the header, even an empty one, compares unequal here, so the substr
    // below stays in range.
    if (bytes.compare(0, kMagicSize, kMagic) != 0) throw VaultUnreadable(path_ + " is not a profile vault");
    auto plain = openWithKey(key, std::string_view(bytes).substr(kMagicSize), std::string_view(kMagic, kMagicSize));
    if (!plain) throw VaultUnreadable(path_ + " cannot be opened with this key or is damaged");
    return std::move(*plain);
}

// Writes a complete temporary file beside the target and renames it over the old one. An exception
// before the rename leaves the old vault in place; the next write truncates any leftover temporary
// file.
void VaultFile::write(const VaultKey& key, const std::string& plaintext) const {
    const std::string out = std::string(kMagic) + sealWithKey(key, plaintext, std::string_view(kMagic, kMagicSize));
    const std::string tmp = path_ + ".tmp";
    {
        Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
        if (f.fd < 0) throw systemError("cannot create", tmp);
        writeAll(f.fd, out, tmp);
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // incomplete contents.
        if (::fsync(f.fd) != 0) throw systemError("cannot flush", tmp);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) throw systemError("cannot replace", path_);
    const std::string dir = directoryOf(path_);
    // The rename is recorded in the directory, so that is flushed too. A failure here is reported
    // although the new file is already in place.
    Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0 || ::fsync(d.fd) != 0) throw systemError("cannot flush", dir);
}

std::string VaultFile::moveAside() const {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    // The stamp is in whole seconds, so two moves within one second collide; the loop then tries
    // the endings "-2", "-3" and so on.
    const std::string base = path_ + ".unreadable-" + stamp;
    std::string target = base;
    // link + unlink never replaces an earlier moved-aside file, as rename would.
    for (int n = 2; ::link(path_.c_str(), target.c_str()) != 0; ++n) {
        if (errno != EEXIST) throw systemError("cannot move aside", path_);
        target = base + "-" + std::to_string(n);
    }
    if (::unlink(path_.c_str()) != 0) throw systemError("cannot move aside", path_);
    return target;
}

VaultKey VaultFile::newKey() {
    ensureSodium();
    VaultKey key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

std::string VaultFile::encodeKey(const VaultKey& key) {
    ensureSodium();
    // 32 bytes take 44 characters of padded base64, plus the terminating NUL.
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// Both tests are needed: four valid characters decode without error but give only 3 bytes, not 32.
// After a false result the contents of key must not be used.
bool VaultFile::decodeKey(const std::string& text, VaultKey& key) {
    ensureSodium();
    std::size_t size = 0;
    return sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr, &size, nullptr,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           size == key.size();
}

}  // namespace pelmora
