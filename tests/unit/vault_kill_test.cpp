// The profile vault is the previous or the new one, never broken, when its writer is killed
// in the middle of saves; every acknowledged save is in it.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>

#include "features/profiles/vault_profile_repository.h"
#include "support/fault_writer.h"
#include "support/test_env.h"

using namespace pelmora;

TEST(ProfileVaultKill, EveryAcknowledgedSaveSurvivesSigkill) {
    const std::string path = test::useFreshDataDir() + "/profiles.vault";
    VaultKey key;
    key.fill(0x2a);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> runMs(100, 600);
    long acknowledged = -1;
    int roundsWithSaves = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const long first = acknowledged + 1;
        const long acked = test::killWriterAfter(std::string(PELMORA_BINARY_DIR) + "/tests/pelmora-vault-writer", path,
                                                 first, std::chrono::milliseconds(runMs(random)));
        if (!VaultFile(path).exists()) {
            EXPECT_LT(acked, first);
            continue;
        }
        VaultContents contents;
        ASSERT_NO_THROW(contents = VaultContents::fromText(VaultFile(path).read(key)));
        std::set<std::string> held;
        for (const auto& p : contents.profiles) held.insert(p->passportNo);
        if (acked >= first) {
            ++roundsWithSaves;
            acknowledged = acked;
        }
        // At most one unacknowledged save beyond the last acknowledged one.
        EXPECT_LE(held.size(), static_cast<std::size_t>(acknowledged + 2));
        for (long i = 0; i <= acknowledged; ++i)
            ASSERT_TRUE(held.count("P" + std::to_string(i))) << "acknowledged save " << i << " lost";
        // The next round continues after what the vault holds, so its numbers stay unique.
        acknowledged = std::max<long>(acknowledged, static_cast<long>(held.size()) - 1);
    }
    EXPECT_GE(roundsWithSaves, 10);
}
