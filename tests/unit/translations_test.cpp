// The catalogues as the program loads them, and the check that keeps them complete.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/i18n.h"
#include "support/scoped_language.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using pelmora::test::ScopedLanguage;

namespace {

struct LanguageRow {
    const char* name;
    const char* language;
    const char* expected;
};

// GoogleTest finds this overload through the row's namespace and uses it in failure messages,
// which then show the row's name instead of its bytes.
void PrintTo(const LanguageRow& r, std::ostream* os) { *os << r.name; }

class InterfaceLanguage : public testing::TestWithParam<LanguageRow> {};

TEST_P(InterfaceLanguage, FollowsLanguageFromTheBuildTreesCatalogues) {
    // The language lasts until the end of the test body, so the lookup below must stay in the same
    // scope.
    ScopedLanguage lang(GetParam().language);
    EXPECT_STREQ(_("Main menu"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, InterfaceLanguage,
                         testing::Values(LanguageRow{"SimplifiedChinese", "zh_CN", "主菜单"},
                                         LanguageRow{"Thai", "th", "เมนูหลัก"},
                                         // No catalogue: the text as written.
                                         LanguageRow{"German", "de", "Main menu"},
                                         LanguageRow{"English", "en", "Main menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The inner block ends the language before the lookup, so Chinese text here would mean that the
// change outlived its scope. The instantiated suite is called Rows/InterfaceLanguage, so this
// plain test does not clash with it.
TEST(InterfaceLanguage, IsEnglishAgainOnceTheTestsLanguageEnds) {
    { ScopedLanguage lang("zh_CN"); }
    EXPECT_STREQ(_("Main menu"), "Main menu");
}

// A copy of the source tree's po/ and marked sources, changed by one row's fault, checked by
// po/translations.
struct CheckRow {
    const char* name;
    // Edits the copied tree under root, never the source tree, before the script runs.
    std::function<void(const fs::path& root)> spoil;
    bool passes;
};

void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }

std::string readText(const fs::path& p) { return pelmora::test::readFile(p.string()); }
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Replaces the first `from` of a file; the row is broken when the file lacks it.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    // A failed ASSERT leaves only this function, not the test that called it, so the caller has to
    // look at HasFatalFailure itself.
    auto text = readText(p);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << p << " lacks " << from;
    writeText(p, text.replace(at, from.size(), to));
}

// Stops just inside the opening quote of msgstr, so a row can append the translation it expects or
// a closing quote alone, which makes the translation empty.
const std::string kEntry = "msgid \"Main menu\"\nmsgstr \"";

class TranslationsCheck : public testing::TestWithParam<CheckRow> {};

TEST_P(TranslationsCheck, FailsOnAnIncompleteOrBrokenCatalogue) {
    // The row's name keeps the trees of different rows apart. Leftovers of an earlier run go
    // first, since fs::copy without an overwrite option fails on a file that already exists.
    const fs::path root = fs::path(testing::TempDir()) / ("pelmora-po-" + std::string(GetParam().name));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* dir : {"po", "src", "host"})
        fs::copy(fs::path(PELMORA_SOURCE_DIR) / dir, root / dir, fs::copy_options::recursive);
    GetParam().spoil(root);
    // Without this return, a row whose text was not found would go on to run the script on an
    // unchanged copy.
    if (HasFatalFailure()) return;

    const std::string script = PELMORA_SOURCE_DIR "/po/translations";
    // g_spawn_sync reads the arguments up to the null. The script comes from the source tree but
    // is pointed at the copy.
    const char* argv[] = {script.c_str(), "check", root.c_str(), nullptr};
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Only standard output is captured. The message after the macro is evaluated only on failure,
    // so error is not dereferenced while it is null.
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                             &out, nullptr, &status, &error))
        << error->message;
    const std::string said = out ? out : "";
    g_free(out);
    // False for a non-zero exit and also for a script ended by a signal. A passing row therefore
    // needs exit status 0.
    EXPECT_EQ(g_spawn_check_wait_status(status, nullptr), GetParam().passes) << said;
    if (!GetParam().passes) EXPECT_FALSE(said.empty()) << "a failed check says why";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TranslationsCheck,
    testing::Values(
        CheckRow{"AsCommitted", [](const fs::path&) {}, true},
        CheckRow{"TextNotExtracted",
                 [](const fs::path& root) {
                     replaceIn(root / "host/main_window.cpp", "_(\"Main menu\")", "_(\"The main menu\")");
                 },
                 false},
        CheckRow{"MarkingSourceNotListed",
                 [](const fs::path& root) {
                     // The text is already in use elsewhere, so what is new is the file that marks
                     // it, not a missing translation.
                     writeText(root / "src/app/extra.cpp", "const char* t() { return _(\"Main menu\"); }\n");
                 },
                 false},
        CheckRow{"TextMissingFromALanguage",
                 [](const fs::path& root) {
                     replaceIn(root / "po/zh_CN.po", "msgid \"Main menu\"", "msgid \"Main window\"");
                 },
                 false},
        CheckRow{"TextLeftUntranslated",
                 [](const fs::path& root) { replaceIn(root / "po/th.po", kEntry + "เมนูหลัก\"", kEntry + "\""); }, false},
        CheckRow{"FuzzyTranslation",
                 [](const fs::path& root) { replaceIn(root / "po/th.po", kEntry, "#, fuzzy\n" + kEntry); }, false},
        CheckRow{"FormatMismatch",
                 [](const fs::path& root) {
                     // The number of placeholders stays at one and only its type changes, so
                     // counting them would not find this.
                     replaceIn(root / "po/th.po", "msgstr \"บันทึก %s แล้ว\"", "msgstr \"บันทึก %d แล้ว\"");
                 },
                 false},
        CheckRow{"LanguageWithoutCatalogue",
                 [](const fs::path& root) { writeText(root / "po/LINGUAS", readText(root / "po/LINGUAS") + "ms\n"); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
