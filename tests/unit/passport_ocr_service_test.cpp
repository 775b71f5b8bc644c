/*
 * Checks how the passport service runs its recogniser program and what it makes of the result. A
 * fake process runner records each command line and its confinement and gives back a chosen exit
 * code, output and error text. Exit code 0 leads to a profile read from the output, another code
 * to a PassportOcrError, and a program that cannot be started to the runner's own exception. The
 * recogniser's path comes from PELMORA_OCR or a search on PATH, so tests that depend on it set the
 * environment for their own length only.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "features/profiles/passport_ocr_service.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;
using pelmora::test::FakeProcessRunner;
using pelmora::test::runTask;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the test, which is not the same as setting it to an
    // empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty old_ means that the variable was not set before, so it is removed again instead of
    // being left behind empty.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Printed text followed by the two machine-readable lines. In the first, "<<" ends the surname and
// a single "<" parts the given names, which gives "ANNA MARIA". In the second, the nine characters
// L898902C3 are the number, the 6 after them is its check digit, and 740812 becomes 1974-08-12.
const char* kPage =
    "PASSPORT\nSurname\nERIKSSON\nSex F Nationality UTOPIAN\n"
    "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\nL898902C36UTO7408122F1204159ZE184226B<<<<<10\n";

}  // namespace

TEST(PassportOcrService, RunsTheRecogniserWithTheImageAsItsOneArgument) {
    ScopedEnv env("PELMORA_OCR", "/opt/pelmora/pelmora-ocr");
    auto runner = std::make_shared<FakeProcessRunner>();
    // Text on standard error together with exit code 0 must not count as a failure.
    runner->respond = [](const std::vector<std::string>&) { return ProcessResult{0, kPage, "noise on stderr"}; };
    PassportOcrService service(runner);
    auto p = runTask(service.parseImage("/home/me/My Passport; rm -rf ~.jpg"));
    ASSERT_EQ(runner->calls.size(), 1u);
    // The spaces, the semicolon and the tilde arrive unchanged within one argument, as no shell
    // may split or interpret the path.
    EXPECT_EQ(runner->calls[0], (std::vector<std::string>{"/opt/pelmora/pelmora-ocr", "/home/me/My Passport; rm -rf ~.jpg"}));
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.lastName, "ERIKSSON");
    EXPECT_EQ(p.firstName, "ANNA MARIA");
    EXPECT_EQ(p.issuingCountry, "UTO");
    EXPECT_EQ(p.passportNo, "L898902C3");
    EXPECT_EQ(p.dateOfBirth, "1974-08-12");
}

// The image comes from the user's disk and may be crafted: the recogniser may read it and
// nothing else of ours, within limits, and never gets the session bus.
TEST(PassportOcrService, RunsTheRecogniserConfinedToTheImage) {
    ScopedEnv env("PELMORA_OCR", "/opt/pelmora/pelmora-ocr");
    auto runner = std::make_shared<FakeProcessRunner>();
    PassportOcrService service(runner);
    runTask(service.parseImage("scans/page.jpg"));
    // A relative path is made absolute against the current folder. The argument and the readable
    // path must be the same text, or the recogniser would be given a file it may not open.
    const auto image = (std::filesystem::current_path() / "scans/page.jpg").string();
    ASSERT_EQ(runner->confinements.size(), 1u);
    EXPECT_EQ(runner->calls[0], (std::vector<std::string>{"/opt/pelmora/pelmora-ocr", image}));
    const auto& c = runner->confinements[0];
    EXPECT_EQ(c.readablePaths, std::vector<std::string>{image});
    // These variables would lead the recogniser to the message buses, the display or the user's
    // home, so none of them may be on the list it keeps.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                             "WAYLAND_DISPLAY", "HOME"})
        EXPECT_EQ(std::count(c.keptEnvironment.begin(), c.keptEnvironment.end(), name), 0) << name;
    EXPECT_EQ(c.maxAddressSpaceBytes, kRecogniserAddressSpace);
    EXPECT_EQ(c.maxCpuTime, kRecogniserCpuTime);
}

// The message is "OCR failed: " and the error text exactly as it came, line end included;
// "ERR:LOAD" on standard output does not appear in it. 128 plus a signal number is the usual code
// for a program ended by that signal, and SIGXCPU is sent when processor time runs out, so that
// row gets a text of its own although both outputs are empty.
TEST(PassportOcrService, NonZeroExitFailsWithStandardErrorOnly) {
    struct Row {
        int code;
        std::string out, err, message;
    };
    for (const auto& row : std::vector<Row>{{2, "ERR:LOAD\n", "", "OCR failed: "},
                                            {3, "ERR:CG\n", "bad bitmap\n", "OCR failed: bad bitmap\n"},
                                            {1, "", "tesseract: no eng data", "OCR failed: tesseract: no eng data"},
                                            {128 + SIGXCPU, "", "", "OCR failed: the recogniser used up its 30 s of processor time"}}) {
        auto runner = std::make_shared<FakeProcessRunner>();
        runner->respond = [&](const std::vector<std::string>&) { return ProcessResult{row.code, row.out, row.err}; };
        PassportOcrService service(runner);
        try {
            runTask(service.parseImage("/tmp/x.png"));
            // Reached only if parseImage returns normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no failure for exit " << row.code;
        } catch (const PassportOcrError& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
}

TEST(PassportOcrService, StartFailurePassesUnchanged) {
    class Unstartable : public ProcessRunner {
    public:
        Task<ProcessResult> run(std::vector<std::string>, std::optional<std::chrono::milliseconds>) override {
            // The co_return after the throw is never reached, but it makes run a coroutine, so the
            // exception arises inside the task and not in the call that creates it.
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "pelmora-ocr");
            co_return ProcessResult{};
        }
    };
    PassportOcrService service(std::make_shared<Unstartable>());
    EXPECT_THROW(runTask(service.parseImage("/tmp/x.png")), std::system_error);
}

// Empty output with exit code 0 is no error. Some fields get fixed values, such as "CHN" and
// "2035-04-07", while the passport number and date of birth stay empty, so a filled field does not
// prove that something was read from the image.
TEST(PassportOcrService, EmptyOutputGivesTheFallbackProfile) {
    auto runner = std::make_shared<FakeProcessRunner>();
    PassportOcrService service(runner);
    auto p = runTask(service.parseImage("/tmp/blank.png"));
    EXPECT_EQ(p.lastName, "UNKNOWN");
    EXPECT_EQ(p.firstName, "UNKNOWN");
    EXPECT_EQ(p.nationality, "UNKNOWN");
    EXPECT_EQ(p.issuingCountry, "CHN");
    EXPECT_EQ(p.gender, "Female");
    EXPECT_EQ(p.passportNo, "");
    EXPECT_EQ(p.dateOfBirth, "");
    EXPECT_EQ(p.dateOfExpiry, "2035-04-07");
}

TEST(PassportOcrService, FindsTheRecogniserOnPathWhenNotBesideTheProgram) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("pelmora-ocr-path-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto tool = dir / "pelmora-ocr";
    std::ofstream(tool) << "#!/bin/sh\n";
    // The search on PATH needs a file that may be executed, which a newly written one is not.
    chmod(tool.c_str(), 0755);
    {
        ScopedEnv noOverride("PELMORA_OCR", nullptr);
        // PATH holds this one folder and nothing else, so a recogniser installed on the machine
        // cannot be found in its place.
        ScopedEnv path("PATH", dir.c_str());
        EXPECT_EQ(PassportOcrService::recogniserPath(), tool.string());
    }
    {
        // The path in the variable is taken as it is: this one does not exist, and it still wins
        // over the program in the folder.
        ScopedEnv override("PELMORA_OCR", "/elsewhere/pelmora-ocr");
        EXPECT_EQ(PassportOcrService::recogniserPath(), "/elsewhere/pelmora-ocr");
    }
    std::filesystem::remove_all(dir);
}
