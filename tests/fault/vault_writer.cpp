// pelmora-vault-writer PATH START: opens the profile vault at PATH with a fixed key, then adds
// profiles "P<i>" for i = START, START+1, ..., printing i once each save has returned.
// Runs until it is killed.
#include <cstdio>
#include <string>

#include "features/profiles/vault_profile_repository.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pelmora-vault-writer PATH START\n");
        return 2;
    }
    pelmora::VaultKey key;
    key.fill(0x2a);
    pelmora::VaultFile file(argv[1]);
    pelmora::VaultContents contents;
    if (file.exists()) contents = pelmora::VaultContents::fromText(file.read(key));
    pelmora::VaultProfileRepository repo(file, key, std::move(contents));
    for (long i = std::stol(argv[2]);; ++i) {
        pelmora::PassportProfile p;
        p.passportNo = "P" + std::to_string(i);
        p.lastName = std::string(200, 'x');  // a vault of some size: each save writes it all
        repo.add(p);
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
