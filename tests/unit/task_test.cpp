/*
 * Pins down what callers of the coroutine layer rely on: when a task starts, where its exceptions
 * go, how sleeping flows interleave, and how a flow learns that its screen has gone. Where a
 * result is wanted, runTask drives one task to its end. Detached flows are started with spawn, and
 * the test then turns the loop itself. Flows report through references to the test's locals, so a
 * test has to pump until they are done.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/completion.h"
#include "core/lifetime.h"
#include "core/spawn.h"
#include "core/timer.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace std::chrono_literals;

namespace {

Task<int> failing() {
    // Suspends first, so the exception is thrown after a resumption from the loop and not during
    // the first call.
    co_await nextIdle();
    throw std::runtime_error("boom");
    co_return 1;
}

Task<int> catchesInner() {
    try {
        co_return co_await failing();
    } catch (const std::runtime_error& e) {
        // 7 needs both the type and the message to survive the await; -1 would mean another text
        // arrived.
        co_return std::string(e.what()) == "boom" ? 7 : -1;
    }
}

}  // namespace

TEST(Task, IsLazyUntilAwaited) {
    bool ran = false;
    // The flag is a parameter, not a capture: parameters are kept in the coroutine frame, while
    // captures would die with the temporary lambda at the end of this statement.
    auto t = [](bool& r) -> Task<void> { r = true; co_return; }(ran);
    EXPECT_FALSE(ran);
    test::runTask(std::move(t));
    EXPECT_TRUE(ran);
}

TEST(Task, ExceptionPropagatesThroughAwait) {
    EXPECT_EQ(test::runTask(catchesInner()), 7);
    EXPECT_THROW(test::runTask(failing()), std::runtime_error);
}

TEST(Task, StepsResumeInOrderAcrossSuspensions) {
    std::vector<std::string> order;
    auto flow = [](std::vector<std::string>& o, std::string name, int ms) -> Task<void> {
        o.push_back(name + ":start");
        co_await sleepFor(std::chrono::milliseconds(ms));
        o.push_back(name + ":end");
    };
    spawn(flow(order, "slow", 40));
    spawn(flow(order, "fast", 5));
    ASSERT_TRUE(test::pumpUntil([&] { return order.size() == 4; }));
    // Both starts come first, in spawn order, because spawn runs a flow up to its first
    // suspension; then the 5 ms sleep ends before the 40 ms one.
    EXPECT_EQ(order, (std::vector<std::string>{"slow:start", "fast:start", "fast:end", "slow:end"}));
}

TEST(Task, CompletionResolvedBeforeAwaitDoesNotSuspend) {
    Completion<int> c;
    c.resolve(5);
    // The coroutine gets a copy of a completion that is already resolved, so copies have to share
    // the result.
    auto t = [](Completion<int> c) -> Task<int> { co_return co_await c; }(c);
    EXPECT_EQ(test::runTask(std::move(t)), 5);
}

TEST(Spawn, EscapingExceptionEndsFlowWithOneLine) {
    bool after = false;
    testing::internal::CaptureStderr();
    spawn([](bool& a) -> Task<void> {
        co_await nextIdle();
        throw std::runtime_error("store gone");
        a = true;
    }(after), "page load");
    test::pumpFor(20ms);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(after);
    EXPECT_EQ(err, "pelmora: page load ended: store gone\n");
}

TEST(Lifetime, FlowSeesScreenGoneAfterSuspension) {
    auto screen = std::make_unique<Lifetime>();
    bool touched = false, checked = false;
    spawn([](Liveness alive, bool& t, bool& c) -> Task<void> {
        co_await sleepFor(10ms);
        c = true;
        if (alive.alive()) t = true;
    }(screen->watch(), touched, checked));
    screen.reset();
    // Waits for checked, as touched is expected to stay false and could not tell "not yet" from
    // "refused".
    ASSERT_TRUE(test::pumpUntil([&] { return checked; }));
    EXPECT_FALSE(touched);
}
