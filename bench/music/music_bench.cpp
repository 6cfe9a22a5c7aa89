// Share of one core spent decoding an 8-channel module as it plays: the no-sound device on the
// virtual clock renders one second of music per iteration, so CPU time per iteration is the share.
#include "content/s3m/s3m_writer.h"
#include "platform/clock.h"
#include "platform/music_device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Eight channels in use on every row: a bass, chords and a lead on 16-bit and 8-bit samples,
// with volume slides and vibrato, like the show's music.
S3mSong busy_song(int32_t channels) {
    S3mSong song;
    song.title = "bench";
    song.initial_speed = 6;
    song.initial_tempo = 125;
    song.channel_count = channels;
    for (int32_t k = 0; k < 4; ++k) {
        S3mInstrument instrument;
        instrument.sixteen_bit = k % 2 == 0;
        int32_t length = 2048 << k;
        for (int32_t i = 0; i < length; ++i) {
            double s =
                std::sin(2.0 * M_PI * 8 * i / length) * 0.6 + std::sin(2.0 * M_PI * 24 * i / length) * 0.3;
            if (instrument.sixteen_bit)
                instrument.samples16.push_back(int16_t(s * 30000));
            else
                instrument.samples8.push_back(int8_t(s * 120));
        }
        instrument.loop = true;
        instrument.loop_end = uint32_t(length);
        song.instruments.push_back(instrument);
    }
    song.patterns.resize(4);
    for (int32_t p = 0; p < 4; ++p) {
        for (int32_t row = 0; row < S3M_ROWS; ++row) {
            for (int32_t c = 0; c < channels; ++c) {
                S3mCell& cell = song.patterns[p].cells[row][c];
                if ((row + c) % 2 == 0) {
                    cell.note = s3m_note(3 + c % 3, (row * 7 + c * 5 + p) % 12);
                    cell.instrument = uint8_t(1 + c % 4);
                    cell.volume = 48;
                } else {
                    cell.effect = s3m_effect(c % 2 ? 'H' : 'D'); // vibrato, volume slide
                    cell.parameter = c % 2 ? 0x46 : 0x01;
                }
            }
        }
        song.orders.push_back(uint8_t(p));
    }
    return song;
}

void BM_DecodeInRealTime(benchmark::State& state) {
    clock_use_virtual(true);
    music_device_init(MUSIC_DEVICE_NOSOUND, 44100);
    std::vector<uint8_t> bytes = s3m_write(busy_song(int32_t(state.range(0))));
    uint32_t handle = music_device_load(bytes.data(), int32_t(bytes.size()), MUSIC_RAMP | MUSIC_INTERPOLATE);
    music_device_start();
    music_device_play(handle);
    int64_t seconds = 0;
    double cpu_start = thread_cpu_seconds();
    for (auto _ : state) {
        // The song lasts 30 s; start it again when it has ended.
        if (music_device_finished(handle)) music_device_play(handle);
        clock_advance(1000000);
        music_device_update();
        ++seconds;
        benchmark::DoNotOptimize(music_device_position(handle));
    }
    // CPU seconds per second of music, as a percentage of one core.
    state.counters["core_percent"] = 100.0 * (thread_cpu_seconds() - cpu_start) / double(seconds);
    music_device_free();
    clock_use_virtual(false);
}

} // namespace

BENCHMARK(BM_DecodeInRealTime)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
