// The heard position against scripted output clocks: each kind of output asks for its blocks when
// it would, its backend's formula gives the latency at each fill, and between fills the estimate
// must be the frame truly being heard, within 1 ms.
#include "platform/audio_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int32_t RATE = 44100;
constexpr int64_t ONE_MS = RATE / 1000;

int64_t frames_in(int64_t microseconds) {
    return microseconds * RATE / 1000000;
}

int64_t microseconds_of(int64_t frames) {
    return frames * 1000000 / RATE;
}

// A fill the output asks for: when, and the latency its backend's formula gives then.
struct Fill {
    int64_t at_us;
    int32_t latency;
};

// Runs `fills` fills of block frames each and compares the estimate with truth(t) every 0.25 ms
// from each fill to the next; the decoder renders exactly what each fill asks for.
void expect_heard_within_1ms(int32_t fills, int32_t block,
                             const std::function<Fill(int32_t, int64_t)>& fill_at,
                             const std::function<int64_t(int64_t)>& truth) {
    AudioClock clock = AUDIO_CLOCK_NONE;
    int64_t written = 0;
    Fill fill = fill_at(0, block);
    for (int32_t k = 0; k < fills; ++k) {
        written += block;
        audio_clock_note_fill(&clock, written, fill.latency, block, fill.at_us);
        const Fill next = fill_at(k + 1, written + block);
        for (int64_t t = fill.at_us; t < next.at_us; t += 250) {
            const int64_t expected = truth(t); // below 0 before frame 0 is heard
            ASSERT_LE(std::llabs(audio_clock_heard(clock, t, RATE) - expected), ONE_MS)
                << "fill " << k << ", " << t << " us: frame " << expected << " is being heard";
        }
        fill = next;
    }
}

// A lateness in microseconds, different for every block, in [0, limit).
int64_t late_us(int32_t k, int64_t limit) {
    return (int64_t{k} * 7919 + 104729) % limit;
}

// Before the output starts (played below 0) the latency is more than was written.
TEST(AudioLatency, IsWhatWasWrittenAndNotYetPlayed) {
    struct Case {
        int64_t written, played;
        int32_t latency;
    };
    const Case cases[] = {{3072, 1024, 2048}, {2048, 0, 2048},  {2048, 2048, 0},
                          {1024, 4096, 0},    {1024, -5, 1029}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(audio_latency(c.written, c.played), c.latency) << c.written << " written, " << c.played;
}

// SDL2: device buffers of 1024 frames; a block is asked for as the one before starts playing, up
// to 0.5 ms late; the device plays without a gap from 40 ms on.
TEST(AudioHeard, FollowsAnOutputThatAsksAsItsBufferStartsPlaying) {
    constexpr int32_t BLOCK = 1024;
    constexpr int64_t START_US = 40000;
    expect_heard_within_1ms(
        200, BLOCK,
        [](int32_t k, int64_t written) {
            const int64_t at = START_US + microseconds_of(int64_t{k - 1} * BLOCK) + late_us(k, 500);
            return Fill{at, audio_latency(written, audio_played_queued(written, BLOCK, BLOCK))};
        },
        [](int64_t t) { return frames_in(t - START_US); });
}

// An output as SDL2 drives a sound server: the server plays its queue (of a device buffer at most)
// without a pause while it lasts; the audio thread moves the block it holds into the queue as room
// appears and asks for the next block once it has moved it all (again at once when the queue ran
// dry). The thread is kept from running for a while: the queue runs dry and the sound stops until
// the thread runs again. The estimate, held from going back as the music device holds it, may run
// ahead of the frame heard by a sixtieth of a second at most, and is the frame heard again once the
// asks come at their pace.
TEST(AudioHeard, FollowsAnOutputThatRanDryWithoutRunningAhead) {
    constexpr int32_t BLOCK = 2048;
    constexpr int64_t STEP_US = 250;
    struct Stall {
        int64_t from_us, to_us;
    };
    const Stall stalls[] = {{2000000, 2030000}, {2000000, 2300000}, {2010000, 2700000}};
    for (const Stall& stall : stalls) {
        AudioClock clock = AUDIO_CLOCK_NONE;
        // The queue starts a device buffer of silence ahead of frame 0.
        int64_t written = 0, held = 0, queued = BLOCK, played = -BLOCK, latest = -2 * BLOCK;
        double due = 0.0; // frames the server's clock owes it
        for (int64_t t = 0; t < 5000000; t += STEP_US) {
            while (t < stall.from_us || t >= stall.to_us) {
                const int64_t moved = std::min(held, BLOCK - queued);
                held -= moved;
                queued += moved;
                if (held > 0) break;
                written += BLOCK;
                held = BLOCK;
                const int64_t output_played = audio_played_queued(written, BLOCK, BLOCK);
                audio_clock_note_fill(&clock, written, audio_latency(written, output_played), BLOCK, t);
            }
            latest = std::max(latest, audio_clock_heard(clock, t, RATE));
            const int64_t ahead = latest - played;
            ASSERT_LE(ahead, RATE / 60 + ONE_MS)
                << t << " us, stall " << stall.from_us << ".." << stall.to_us;
            if (t < stall.from_us || t > stall.to_us + microseconds_of(3 * BLOCK)) {
                ASSERT_LE(std::llabs(ahead), ONE_MS)
                    << t << " us, stall " << stall.from_us << ".." << stall.to_us;
            }
            due += double(STEP_US) * RATE / 1000000;
            const int64_t step = std::min<int64_t>(int64_t(due), queued);
            due -= double(int64_t(due));
            played += step;
            queued -= step;
        }
    }
}

// The headless output: its thread wakes up to 15 ms late for a block of 1024, and frame n is
// heard a block after its start plus n frames; its clock says what it has played.
TEST(AudioHeard, FollowsAnOutputThatReportsItsClock) {
    constexpr int32_t BLOCK = 1024;
    constexpr int64_t START_US = 70000;
    expect_heard_within_1ms(
        200, BLOCK,
        [](int32_t k, int64_t written) {
            const int64_t at = START_US + microseconds_of(int64_t{k} * BLOCK) + late_us(k, 15000);
            const int64_t played = audio_played_by_clock(START_US, at, RATE, BLOCK, written, BLOCK);
            return Fill{at, audio_latency(written, played)};
        },
        [](int64_t t) { return frames_in(t - START_US) - BLOCK; });
}

// A page: blocks of 2048 asked for at uneven times about three blocks ahead; the output's clock
// runs 50 ppm fast of the page's, and its timestamp is renewed every render quantum of 128 frames.
TEST(AudioHeard, FollowsAnOutputThatGivesATimestamp) {
    constexpr int32_t BLOCK = 2048;
    constexpr double START_SECONDS = 0.75; // output time when frame 0 is heard
    constexpr int64_t QUANTUM_US = 128 * 1000000 / RATE;
    auto output_time = [](int64_t t) { return 0.5 + t * 1.00005e-6; };
    auto truth = [&](int64_t t) { return int64_t(std::floor((output_time(t) - START_SECONDS) * RATE)); };
    expect_heard_within_1ms(
        200, BLOCK,
        [&](int32_t k, int64_t written) {
            // When frame (k - 2) blocks plus up to 20 ms is heard.
            const double heard_at =
                START_SECONDS + (double(k - 2) * BLOCK + frames_in(late_us(k, 20000))) / RATE;
            const int64_t at = std::max<int64_t>(std::llround((heard_at - 0.5) / 1.00005e-6), 0);
            const int64_t stamp_us = at / QUANTUM_US * QUANTUM_US;
            const int64_t played =
                audio_played_at(START_SECONDS, output_time(stamp_us), (at - stamp_us) * 1e-6, RATE);
            return Fill{at, audio_latency(written, played)};
        },
        truth);
}

} // namespace
