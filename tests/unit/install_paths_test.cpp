/*
 * Checks how install locations follow from the folder a program runs in. A known program folder at
 * the end of the path gives the prefix, the locale folder hangs off that prefix or else lies next
 * to the program, and helper programs are looked up on PATH. Expected paths are put together from
 * the installdirs constants, so they follow the configured layout. The last test uses real files
 * and changes PATH for the whole process, so it puts the old value back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/install_dirs.h"
#include "core/install_paths.h"
#include <glib.h>

using namespace pelmora;

namespace {

// A prefix of nullopt means that the folder does not belong to an installed tree.
struct PrefixRow {
    const char* name;
    std::string programDir;
    std::optional<std::string> prefix;
};

void PrintTo(const PrefixRow& r, std::ostream* os) { *os << r.programDir; }

class InstallPrefix : public testing::TestWithParam<PrefixRow> {};

TEST_P(InstallPrefix, IsFoundFromTheProgramsFolder) {
    EXPECT_EQ(installPrefixOf(GetParam().programDir), GetParam().prefix);
}

// Held as std::string so that the rows can join them to a literal with +.
const std::string kBin = installdirs::kBin;
const std::string kHelpers = installdirs::kHelpers;

// The program folder must be the very end of the path: with "/extra" after kBin there is no
// prefix. Dots and a closing slash are evened out first, so "/opt/pelmora/./" + kBin + "/" gives
// "/opt/pelmora". The lambda makes each row's name part of the test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstallPrefix,
    testing::Values(PrefixRow{"SystemBin", "/usr/" + kBin, "/usr"},
                    PrefixRow{"SystemHelpers", "/usr/" + kHelpers, "/usr"},
                    PrefixRow{"UnpackedPackage", "/tmp/root.x1/usr/" + kBin, "/tmp/root.x1/usr"},
                    PrefixRow{"TrailingSlashAndDots", "/opt/pelmora/./" + kBin + "/", "/opt/pelmora"},
                    PrefixRow{"BuildTree", "/work/pelmora/build", std::nullopt},
                    PrefixRow{"OnlyTheLastPartOfTheHelperFolder", "/usr/lib/pelmora", std::nullopt},
                    PrefixRow{"BinDeeperDown", "/usr/" + kBin + "/extra", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocaleRow {
    const char* name;
    std::string programDir;
    std::string localeDir;
};

void PrintTo(const LocaleRow& r, std::ostream* os) { *os << r.programDir; }

class LocaleDir : public testing::TestWithParam<LocaleRow> {};

TEST_P(LocaleDir, IsTheInstalledOneOrTheBuildTreesNextToTheProgram) {
    EXPECT_EQ(localeDirFor(GetParam().programDir), GetParam().localeDir);
}

const std::string kLocale = installdirs::kLocale;

// The build tree row has no prefix to take off, so its answer is the program's own folder with
// "/locale" added.
INSTANTIATE_TEST_SUITE_P(
    Rows, LocaleDir,
    testing::Values(LocaleRow{"System", "/usr/" + kBin, "/usr/" + kLocale},
                    LocaleRow{"UnpackedPackage", "/tmp/root.x1/usr/" + kBin, "/tmp/root.x1/usr/" + kLocale},
                    LocaleRow{"FromAHelper", "/opt/pelmora/" + kHelpers, "/opt/pelmora/" + kLocale},
                    LocaleRow{"BuildTree", "/work/pelmora/build", "/work/pelmora/build/locale"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelperProgram, IsFoundInTheInstalledHelperFolderOrOnPath) {
    // The test program runs from the build tree, so only PATH can find a helper here.
    auto dir = std::filesystem::path(testing::TempDir()) / "pelmora-path-bin";
    std::filesystem::create_directories(dir);
    auto helper = dir / "pelmora-test-helper";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // permissions change.
    std::ofstream(helper) << "#!/bin/sh\n";
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    // Copied into a string, because the pointer from g_getenv may no longer hold once PATH is set.
    const std::string oldPath = g_getenv("PATH") ? g_getenv("PATH") : "";

    g_setenv("PATH", (dir.string() + ":" + oldPath).c_str(), TRUE);
    EXPECT_EQ(findHelperProgram("pelmora-test-helper"), helper.string());
    EXPECT_EQ(findHelperProgram("pelmora-no-such-helper"), std::nullopt);

    // The file stays on PATH and loses only its execute right, which shows that being there is not
    // enough to be found.
    std::filesystem::permissions(helper, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(findHelperProgram("pelmora-test-helper"), std::nullopt) << "not executable";
    g_setenv("PATH", oldPath.c_str(), TRUE);
}

}  // namespace
