// The real child-process runner confining a child: limits, environment, sandbox and its fallback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/subprocess_runner.h"
#include "support/processes.h"
#include "support/run_loop.h"

using namespace pelmora;
using pelmora::test::runTask;

namespace {

// Each test gets two files in a directory named after the process id, so test processes running
// side by side do not share it. Just one file is listed as readable; reading the other tells
// whether the sandbox is in effect.
class ConfinedRunner : public testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pelmora-confined-" + std::to_string(getpid()));
    std::string allowed, other;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        allowed = (dir / "allowed.txt").string();
        other = (dir / "other.txt").string();
        std::ofstream(allowed) << "allowed";
        std::ofstream(other) << "other";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The limits tests search /proc/self/limits for these numbers, so change both together: 1ull
    // << 30 appears there as 1073741824 and the CPU time as 7.
    ProcessConfinement confinement() const {
        ProcessConfinement c;
        c.readablePaths = {allowed};
        c.keptEnvironment = {"PATH"};
        c.maxAddressSpaceBytes = 1ull << 30;
        c.maxCpuTime = std::chrono::seconds(7);
        return c;
    }

    ProcessResult shell(SubprocessRunner& runner, const std::string& script) {
        return runTask(runner.runConfined({"/bin/sh", "-c", script}, std::chrono::seconds(30), confinement()));
    }

    std::string writeScript(const std::string& name, const std::string& body) {
        auto path = dir / name;
        // The temporary stream closes at the end of this statement. Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path.string();
    }
};

}  // namespace

TEST_F(ConfinedRunner, LimitsAndEnvironmentApplyWithOrWithoutTheSandbox) {
    // Set in the parent, so that a child inheriting the whole environment would print them;
    // keptEnvironment names just PATH.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/pelmora-test-bus", 1);
    setenv("PELMORA_SECRET_LOOKING", "x", 1);
    for (const char* sandbox : {"bwrap", "no-such-sandbox-program"}) {
        SCOPED_TRACE(sandbox);
        SubprocessRunner runner(sandbox);
        auto r = shell(runner, "env; grep -E 'Max (address space|cpu time|core file size)' /proc/self/limits");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("DBUS_SESSION_BUS_ADDRESS"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("PELMORA_SECRET_LOOKING"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("PATH="), std::string::npos) << r.out;
        // The space after the number matters: without it, 7 would also match 70.
        EXPECT_NE(r.out.find("Max cpu time              7 "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Max address space         1073741824 "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Max core file size        0 "), std::string::npos) << r.out;
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("PELMORA_SECRET_LOOKING");
}

TEST_F(ConfinedRunner, SandboxReadsOnlyTheGivenFilesAndHasNoNetwork) {
    SubprocessRunner runner;
    // Without a working sandbox the runner still runs the child, which could then read the other
    // file and fail the checks below.
    if (!runTask(runner.sandboxWorks())) GTEST_SKIP() << "bubblewrap is missing or cannot make namespaces here";
    // The bare echo ends the line that allowed.txt leaves open. The last grep counts lines with a
    // colon, which the header text lacks, so loopback alone gives 1.
    auto r = shell(runner, "cat " + allowed + "; echo; cat " + other + " || echo unreadable; "
                           "ls /root /home /work 2>/dev/null | head -1; grep -c : /proc/net/dev");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the loopback interface: /proc/net/dev has a header line and one line per interface.
    EXPECT_EQ(r.out, "allowed\nunreadable\n1\n") << r.err;
}

TEST_F(ConfinedRunner, ProgramThatDoesNotExistFailsToStartAsWithoutConfinement) {
    SubprocessRunner runner;
    EXPECT_ANY_THROW(runTask(runner.runConfined({(dir / "no-such-program").string()}, std::chrono::seconds(5),
                                                confinement())));
}

// Where bubblewrap exists but cannot make its namespaces (some containers), children still run,
// with their limits and environment.
TEST_F(ConfinedRunner, FallsBackWhenTheSandboxCannotStart) {
    auto broken = writeScript("bwrap", "echo 'bwrap: No permissions to create new namespace' >&2\nexit 1");
    SubprocessRunner runner(broken);
    EXPECT_FALSE(runTask(runner.sandboxWorks()));
    // Reading the unlisted file shows that no sandbox applied, while the count of 1 shows that the
    // CPU limit did. other.txt has no newline, hence "other1".
    auto r = shell(runner, "cat " + other + "; grep -c 'Max cpu time  *7 ' /proc/self/limits");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "other1\n");
}

// The sandbox runs the child in a process namespace of its own; stopping bubblewrap ends it too.
TEST_F(ConfinedRunner, TimeLimitStopsASandboxedChild) {
    SubprocessRunner runner;
    // Process id 4321 gives "30.4321", a sleep well beyond the two-second limit.
    const std::string seconds = "30." + std::to_string(getpid());  // unique among the machine's processes
    // Must exist before the run: by the time runTask throws, the child may already be gone.
    test::ProcessWatch sleeper(seconds);
    EXPECT_THROW(runTask(runner.runConfined({"/bin/sleep", seconds}, std::chrono::seconds(2), confinement())),
                 ProcessTimedOut);
    // Seen while the run waited, so that its absence now means it was stopped.
    EXPECT_TRUE(sleeper.seen());
    // Polled, because the process may vanish slightly after the timeout is reported.
    EXPECT_TRUE(test::pumpUntil([&] { return !sleeper.runningNow(); }, std::chrono::seconds(5)));
}
