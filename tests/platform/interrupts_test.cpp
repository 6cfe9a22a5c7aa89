// The bound on the wait for the show to end after a signal: armed before the frame loop can see the
// signal, so that the loop's cancel never comes first and leaves it to fire in the teardown.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

// A frame loop on another thread takes each SIGINT the moment it is noted; after it, no alarm may
// be left. Armed after the note, the alarm sometimes comes after the loop's cancel: the race is
// tried many times.
TEST(Interrupts, TheBoundIsArmedBeforeTheFrameLoopCanTakeTheSignal) {
    struct sigaction started {};
    sigaction(SIGINT, nullptr, &started);
    if (started.sa_handler == SIG_IGN) GTEST_SKIP() << "started with SIGINT ignored, which stays so";
    interrupts_catch(true);
    int late = 0;
    // Tried for up to 2000 signals or 3 s, whichever comes first (a busy machine takes longer).
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;
         i < 2000 && late == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3); ++i) {
        interrupts_catch(true); // a new note, as for another show
        std::atomic<bool> spinning{false};
        std::thread loop([&spinning] {
            spinning = true;
            while (!interrupt_caught()) {
            }
            interrupt_take();
        });
        while (!spinning) std::this_thread::yield();
        std::raise(SIGINT);
        loop.join();
        late += alarm(0) != 0;
    }
    interrupts_catch(false);
    EXPECT_EQ(late, 0) << "an alarm was armed after the frame loop took the signal";
    EXPECT_EQ(alarm(0), 0u) << "no alarm outlives interrupts_catch(false)";
}
