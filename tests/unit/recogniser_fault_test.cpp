// The real child-process runner against recognisers that crash, hang or print garbage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "features/profiles/passport_ocr_service.h"
#include "platform/linux/subprocess_runner.h"
#include "support/processes.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace pelmora::test;

namespace {

struct Row {
    std::string name;
    std::string script;  // body of a /bin/sh recogniser
    std::string failure;  // empty: a profile is expected
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The 3 s in this text is the limit handed to the service in the test; the two must change
// together.
const std::string kStopped = "OCR failed: no result within 3 s; the recogniser was stopped";

class RecogniserFault : public ::testing::TestWithParam<Row> {
protected:
    // Members are initialised in the order they are declared, so `counter_` is already raised when
    // `helperArgument` reads it. With process id 1234 the first test gets a folder ending in
    // 1234-0 and the argument 600.12341, which `sleep` takes as a time far beyond the limit.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("pelmora-recogniser-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A helper's unique argument: the confined recogniser's helpers are out of the test's sight
    // by process id (a namespace of their own) and by file (nothing writable).
    const std::string helperArgument = "600." + std::to_string(getpid()) + std::to_string(counter_);

    // "@HELPER@" in the body becomes `helperArgument`.
    std::string writeRecogniser(std::string body) {
        // The search starts from the front again after each replacement. It ends because the
        // argument does not contain the marker, whose length is the 8.
        for (auto at = body.find("@HELPER@"); at != std::string::npos; at = body.find("@HELPER@"))
            body.replace(at, 8, helperArgument);
        auto path = dir / "pelmora-ocr";
        // The temporary stream closes at the end of this statement. The script must be complete
        // and closed before it is run, as Linux refuses to execute a file still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }

private:
    // Static because GoogleTest builds a new fixture for each row.
    static inline int counter_ = 0;
};

}  // namespace

TEST_P(RecogniserFault, FailsClearlyAndStopsWhatItStarted) {
    const auto& row = GetParam();
    setenv("PELMORA_OCR", writeRecogniser(row.script).c_str(), 1);
    // Watches from before the run, since the helper should be gone once the run is over.
    test::ProcessWatch helper(helperArgument);
    PassportOcrService service(std::make_shared<SubprocessRunner>(), std::chrono::seconds(3));
    std::string failure;
    try {
        auto profile = runTask(service.parseImage((dir / "page.png").string()));
        // Reached when no error was thrown; `failure` then stays empty, which is what a row
        // without a failure expects.
        EXPECT_EQ(profile.lastName, "UNKNOWN");
    } catch (const PassportOcrError& e) {
        failure = e.what();
    }
    unsetenv("PELMORA_OCR");
    EXPECT_EQ(failure, row.failure);
    if (row.script.find("@HELPER@") != std::string::npos) {
        EXPECT_TRUE(helper.seen()) << "the helper never ran";
        // A killed process can take a moment to vanish, so its end is waited for.
        EXPECT_TRUE(pumpUntil([&] { return !helper.runningNow(); })) << "the helper still runs";
    }
}

// The helper row keeps the pipes open from a second process, so stopping the shell alone would not
// be enough. The row that closes its output shows that end of output is not taken as end of
// process. Text without a passport still gives a profile, with the surname UNKNOWN.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecogniserFault,
    ::testing::Values(
        Row{"CrashesSilently", "kill -SEGV $$", "OCR failed: "},
        Row{"CrashesAfterAnError", "echo 'model file missing' >&2\nkill -ABRT $$", "OCR failed: model file missing\n"},
        Row{"Hangs", "sleep 600", kStopped},
        Row{"HangsInAHelperThatHoldsThePipes", "sleep @HELPER@ &\nwait", kStopped},
        Row{"ClosesItsOutputAndHangs", "exec >&- 2>&-\nsleep 600", kStopped},
        Row{"PrintsBytesThatAreNotText", "printf '\\377\\376P<UTO\\200\\n'", "OCR failed: the recogniser's output is not UTF-8 text"},
        Row{"PrintsTextThatIsNoPassport", "printf 'lorem ipsum\\n<<<<\\n\\t\\n'", ""}),
    [](const auto& info) { return info.param.name; });
