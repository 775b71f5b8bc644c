// The profile vault with one profile and with 1,000: opening it (read, decrypt, parse: the
// part of start-up that grows with the profiles) and one save (seal, write, fsync, rename), as
// the UI thread pays for it after each change. The key is given: the Secret Service's round
// trip does not grow with the profiles.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <glib/gstdio.h>

#include "features/profiles/vault_profile_repository.h"

using namespace pelmora;

namespace {

PassportProfile profileNo(int i) {
    PassportProfile p;
    p.passportNo = "BX" + std::to_string(1000000 + i);
    p.issuingCountry = "DEU";
    p.nationality = "GERMAN";
    p.firstName = "TRAVELLER";
    p.lastName = "NUMBER" + std::to_string(i);
    p.gender = "Female";
    p.dateOfBirth = "1980-01-01";
    p.dateOfExpiry = "2031-05-05";
    p.phoneNumbers = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"+66 81 000 0000"});
    return p;
}

struct Vault {
    std::string dir;
    VaultKey key;
    Vault(int count) {
        char* d = g_dir_make_tmp("pelmora-bench-XXXXXX", nullptr);
        dir = d;
        g_free(d);
        key = VaultFile::newKey();
        VaultContents c;
        for (int i = 0; i < count; ++i) c.profiles.push_back(std::make_shared<const PassportProfile>(profileNo(i)));
        VaultProfileRepository(VaultFile(path()), key, std::move(c)).save();
    }
    ~Vault() {
        g_remove((path() + ".tmp").c_str());
        g_remove(path().c_str());
        g_rmdir(dir.c_str());
    }
    std::string path() const { return dir + "/profiles.vault"; }
};

void BM_OpenVault(benchmark::State& state) {
    Vault v(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto c = VaultContents::fromText(VaultFile(v.path()).read(v.key));
        benchmark::DoNotOptimize(c.profiles.size());
    }
}
BENCHMARK(BM_OpenVault)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveVault(benchmark::State& state) {
    Vault v(static_cast<int>(state.range(0)));
    VaultProfileRepository repo(VaultFile(v.path()), v.key, VaultContents::fromText(VaultFile(v.path()).read(v.key)));
    for (auto _ : state) repo.save();
}
BENCHMARK(BM_SaveVault)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
