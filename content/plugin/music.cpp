// The plug-in's music, composed and rendered here: a 120 BPM piece in A minor whose bars begin
// one second in, so that every two-second cross-fade of the show starts on a bar line. Pad
// chords, bass, lead melody with an echo, arpeggios and drums, mixed to 44100 Hz 16-bit stereo.
#include "content/plugin/plugin_content.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int RATE = MUSIC_RATE;
// 2179328 frames at 44100 Hz is about 49.42 seconds.
constexpr size_t FRAMES = 2179328; // 49.4 seconds; the show lasts 47
constexpr double BEAT = 0.5;
constexpr double BAR = 4 * BEAT;
// bar_time(bar) is 1 + 2 × bar seconds, so bar 2 starts at 5 s and bar 20 at 41 s.
constexpr double FIRST_BAR = 1.0; // seconds of pad before bar 0
constexpr double PI = 3.14159265358979;
constexpr int TABLE = 4096;

struct Bus {
    std::vector<float> left, right;
};

Bus music_bus;
Bus lead_bus;
Bus reverb_bus; // what each voice sends to the room
// The extra entry equals entry 0, so table_read can interpolate from the last index without
// wrapping.
float saw_table[TABLE + 1];
float square_table[TABLE + 1];
// A fixed seed makes every render produce the same samples.
uint32_t noise_state = 12345;

double bar_time(double bar) {
    return FIRST_BAR + bar * BAR;
}
double note_hz(double midi) {
    // MIDI 69 gives 440 Hz and each 12 steps halve or double it, so MIDI 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

float noise() {
    // The multiply-add wraps modulo 2^32; the top 24 bits divided by 2^23 fall in [0, 2), and the
    // shift gives [-1, 1).
    noise_state = noise_state * 1664525u + 1013904223u;
    return float(noise_state >> 8) / 8388608.0f - 1.0f;
}

// Band-limited single cycles: a saw with 32 harmonics and a square with 9 odd ones.
void tables_build() {
    for (int i = 0; i <= TABLE; i++) {
        double phase = 2 * PI * i / TABLE;
        double saw = 0;
        double square = 0;
        for (int k = 1; k <= 32; k++) {
            saw += std::sin(phase * k) / k;
        }
        // k = 1, 3, ..., 17: the nine odd harmonics.
        for (int k = 1; k <= 17; k += 2) {
            square += std::sin(phase * k) / k;
        }
        saw_table[i] = float(saw * 0.55);
        square_table[i] = float(square * 0.8);
    }
}

float table_read(const float* table, double phase) {
    // Phases keep growing without being wrapped; only their fractional part picks the table
    // position.
    double position = (phase - std::floor(phase)) * TABLE;
    int index = int(position);
    float frac = float(position - index);
    // index is at most TABLE − 1, so index + 1 reaches at most the guard entry.
    return table[index] + (table[index + 1] - table[index]) * frac;
}

// Attack, decay to sustain, hold until the note's end, then a linear release: always starts
// and ends at 0, so that no note clicks.
struct Envelope {
    double attack, decay, sustain, release;
};

// t counts seconds from the note's start and length is the held part; with the pad's values at t =
// 0.85 the decay is halfway, giving 1 − 0.2 × 0.5 = 0.9.
double envelope_level(const Envelope& e, double t, double length) {
    auto held = [&](double at) {
        if (at < e.attack) {
            return at / e.attack;
        }
        if (at < e.attack + e.decay) {
            return 1 - (1 - e.sustain) * (at - e.attack) / e.decay;
        }
        return e.sustain;
    };
    if (t < length) {
        return held(t);
    }
    // The release starts from whatever level the note had reached, so a note cut off during its
    // attack fades from there without a jump; at length + release the level is 0, and it is
    // clamped at 0 after that.
    double level = held(length) * (1 - (t - length) / e.release);
    return level > 0 ? level : 0;
}

void bus_add(Bus* bus, size_t frame, float value, float pan) {
    // Frames beyond the buffer are dropped, so a note or hit running past the end is cut off
    // there.
    if (frame >= bus->left.size()) {
        return;
    }
    // Constant-power pan: −1 puts all of the signal left, +1 all right, and 0 gives cos = sin ≈
    // 0.707 to both sides.
    float angle = float((pan + 1) * PI / 4);
    bus->left[frame] += value * std::cos(angle);
    bus->right[frame] += value * std::sin(angle);
}

enum class Voice { pad, bass, lead, pluck };

void note_play(Voice voice, double start, double length, double midi, float volume, float pan) {
    static const Envelope envelopes[] = {
        {0.6, 0.5, 0.8, 1.2},     // pad
        {0.005, 0.25, 0.5, 0.05}, // bass
        {0.01, 0.3, 0.6, 0.15},   // lead
        {0.003, 0.12, 0.0, 0.02}, // pluck
    };
    const Envelope& e = envelopes[int(voice)];
    // The count covers the release as well, so the tail after length is rendered.
    size_t first = size_t(start * RATE);
    size_t count = size_t((length + e.release) * RATE);
    double hz = note_hz(midi);
    // Pads are three detuned saws; the lowpass states keep them warm.
    const double detune[3] = {1.0, std::pow(2.0, 7 / 1200.0), std::pow(2.0, -7 / 1200.0)};
    // Staggered start phases keep the pad's saws from lining up; the lead uses the second phase
    // for its second oscillator.
    double phases[3] = {0.0, 0.31, 0.67};
    float low = 0;
    // A one-pole lowpass coefficient: the smaller it is, the darker the tone, from the bass's 0.08
    // to 0.5 for the lead and pluck.
    float cutoff = voice == Voice::pad ? 0.22f : voice == Voice::bass ? 0.08f : 0.5f;
    Bus* bus = voice == Voice::lead ? &lead_bus : &music_bus;
    float send = voice == Voice::pad     ? 0.35f
                 : voice == Voice::lead  ? 0.3f
                 : voice == Voice::pluck ? 0.4f
                                         : 0.0f;
    // Phases and the filter state are local to each call, so overlapping notes do not share any
    // state.
    for (size_t i = 0; i < count; i++) {
        double t = double(i) / RATE;
        double level = envelope_level(e, t, length);
        float sample = 0;
        if (voice == Voice::pad) {
            for (int k = 0; k < 3; k++) {
                sample += table_read(saw_table, phases[k]);
                phases[k] += hz * detune[k] / RATE;
            }
            sample *= 0.33f;
        } else if (voice == Voice::bass) {
            sample = table_read(saw_table, phases[0]) * 0.7f + float(std::sin(2 * PI * phases[0])) * 0.6f;
            phases[0] += hz / RATE;
        } else if (voice == Voice::lead) {
            // A 5.5 Hz vibrato of ±0.4 % that grows in over the first half second.
            double vibrato = 1 + 0.004 * std::sin(2 * PI * 5.5 * t) * std::fmin(t * 2, 1.0);
            sample = table_read(square_table, phases[0]) * 0.6f + table_read(saw_table, phases[1]) * 0.4f;
            phases[0] += hz * vibrato / RATE;
            // The saw runs 0.3 % sharp of the square, which thickens the lead.
            phases[1] += hz * vibrato * 1.003 / RATE;
        } else {
            sample = float(std::sin(2 * PI * phases[0]) + 0.3 * std::sin(4 * PI * phases[0]));
            phases[0] += hz / RATE;
        }
        low += (sample - low) * cutoff;
        float value = low * float(level) * volume;
        bus_add(bus, first + i, value, pan);
        bus_add(&reverb_bus, first + i, value * send, pan);
    }
}

enum class Drum { kick, snare, hat, open_hat, crash };

void drum_hit(Drum drum, double start, float volume) {
    size_t first = size_t(start * RATE);
    // Lengths in seconds: crash 2.5, kick 0.45, snare 0.3, hats 0.15.
    double length = drum == Drum::crash ? 2.5 : drum == Drum::kick ? 0.45 : drum == Drum::snare ? 0.3 : 0.15;
    size_t count = size_t(length * RATE);
    double phase = 0;
    float low = 0;
    float band = 0;
    for (size_t i = 0; i < count; i++) {
        double t = double(i) / RATE;
        // 1 ms in, 10 ms out: the hit never starts or stops on a step.
        double edges = std::fmin(1.0, std::fmin(t / 0.001, (length - t) / 0.01));
        float sample = 0;
        if (drum == Drum::kick) {
            // The kick's pitch falls from 155 Hz at the hit toward 45 Hz.
            double hz = 45 + 110 * std::exp(-t / 0.035);
            phase += hz / RATE;
            sample = float(std::sin(2 * PI * phase) * std::exp(-t / 0.16));
        } else if (drum == Drum::snare) {
            float n = noise();
            low += (n - low) * 0.35f;
            // low minus its slower follower band keeps a middle band of the noise.
            band += (low - band) * 0.05f;
            phase += 185.0 / RATE;
            sample = (low - band) * float(std::exp(-t / 0.07)) * 1.4f +
                     float(std::sin(2 * PI * phase) * std::exp(-t / 0.04)) * 0.5f;
        } else {
            float n = noise();
            low += (n - low) * 0.6f;
            double decay = drum == Drum::hat ? 0.025 : drum == Drum::open_hat ? 0.09 : 0.7;
            // Noise minus its lowpass leaves the high part for the hats and the crash.
            sample = (n - low) * float(std::exp(-t / decay));
        }
        float pan = drum == Drum::hat || drum == Drum::open_hat ? 0.35f : drum == Drum::crash ? -0.3f : 0.0f;
        float value = sample * float(edges) * volume;
        bus_add(&music_bus, first + i, value, pan);
        // Only the snare reaches the room, at a quarter of its level.
        if (drum == Drum::snare) {
            bus_add(&reverb_bus, first + i, value * 0.25f, pan);
        }
    }
}

struct Chord {
    int root;     // the bass note
    int notes[4]; // the pad's voicing
};

// Bass roots sit below the voicings and are played a further octave down, so A_MINOR's root 45
// sounds as MIDI 33, 55 Hz.
constexpr Chord A_MINOR = {45, {57, 60, 64, 71}};
constexpr Chord F_MAJOR = {41, {57, 60, 65, 69}};
constexpr Chord C_MAJOR = {48, {55, 60, 64, 67}};
constexpr Chord G_MAJOR = {43, {55, 59, 62, 67}};

struct MelodyNote {
    int eighth; // from the phrase's start
    int length; // in eighths
    int midi;
};

// Four-bar phrases over A minor, F, C, G.
constexpr MelodyNote PHRASE_A[] = {{0, 3, 76},  {3, 1, 74},  {4, 2, 72},  {6, 2, 69},  {8, 2, 72},
                                   {10, 2, 74}, {12, 4, 76}, {16, 3, 79}, {19, 1, 76}, {20, 2, 74},
                                   {22, 2, 72}, {24, 2, 74}, {26, 2, 71}, {28, 4, 67}};
constexpr MelodyNote PHRASE_A2[] = {{0, 3, 76},  {3, 1, 74},  {4, 2, 72},  {6, 2, 76},  {8, 2, 77},
                                    {10, 2, 76}, {12, 4, 72}, {16, 3, 72}, {19, 1, 74}, {20, 2, 76},
                                    {22, 2, 79}, {24, 3, 79}, {27, 1, 81}, {28, 4, 74}};
constexpr MelodyNote PHRASE_B[] = {{0, 2, 81},  {2, 2, 79},  {4, 2, 76},  {6, 2, 79},  {8, 4, 81},
                                   {12, 2, 84}, {14, 2, 81}, {16, 2, 79}, {18, 2, 76}, {20, 4, 79},
                                   {24, 2, 83}, {26, 2, 81}, {28, 4, 79}};
constexpr MelodyNote PHRASE_END[] = {{0, 4, 76},  {4, 4, 72},  {8, 6, 72},
                                     {14, 2, 74}, {16, 8, 76}, {24, 8, 74}};

template <size_t N> void phrase_play(const MelodyNote (&phrase)[N], double first_bar, float volume) {
    for (const MelodyNote& note : phrase) {
        // An eighth is 0.25 s; note eighth 12 of the phrase at bar 2 starts at 5 + 3 = 8 s.
        double start = bar_time(first_bar) + note.eighth * BEAT / 2;
        // Holding each note for 92 % of its length leaves a short gap before the next note; the
        // release is added to that by note_play.
        note_play(Voice::lead, start, note.length * BEAT / 2 * 0.92, note.midi, volume, 0.1f);
    }
}

// Bar by bar: the chord, and what plays over it.
void arrangement_play() {
    const Chord* loop[4] = {&A_MINOR, &F_MAJOR, &C_MAJOR, &G_MAJOR};
    for (int bar = 0; bar < 20; bar++) {
        const Chord* ending[4] = {&F_MAJOR, &G_MAJOR, &A_MINOR, &F_MAJOR};
        // Bars 0 to 15 repeat the four-chord loop; bars 16 to 19 take the ending's chords.
        const Chord& chord = bar < 16 ? *loop[bar % 4] : *ending[bar - 16];
        double start = bar_time(bar);
        // The first chord swells in during the second before bar 0.
        double pad_start = bar == 0 ? 0.0 : start;
        for (int k = 0; k < 4; k++) {
            // Each chord ends 0.05 s before the next bar, and its 1.2 s release overlaps the next
            // chord; the four pad notes are spread from −0.6 to +0.6.
            note_play(Voice::pad, pad_start, start + BAR - pad_start - 0.05, chord.notes[k], 0.09f,
                      -0.6f + 0.4f * k);
        }
        bool groove = bar >= 2 && bar < 16;
        if (bar >= 2) {
            for (int eighth = 0; eighth < 8; eighth++) {
                // Eighths with an octave leap in the groove, two long notes a bar after it.
                if (!groove && eighth % 4 != 0) {
                    continue;
                }
                // Eighths 3 and 6 jump up an octave to the chord's written root.
                int midi = chord.root - 12 + (groove && (eighth == 3 || eighth == 6) ? 12 : 0);
                double length = groove ? BEAT / 2 * 0.8 : BEAT * 1.9;
                note_play(Voice::bass, start + eighth * BEAT / 2, length, midi, 0.42f, 0.0f);
            }
        }
        bool arpeggio = bar == 1 || (bar >= 6 && bar < 16) || bar >= 18;
        if (arpeggio) {
            for (int sixteenth = 0; sixteenth < 16; sixteenth++) {
                // (sixteenth × 3) % 4 steps 0, 3, 2, 1, so the arpeggio plays the lowest note, the
                // top one, then downward, an octave above the pad.
                int midi = chord.notes[(sixteenth * 3) % 4] + 12;
                note_play(Voice::pluck, start + sixteenth * BEAT / 4, BEAT / 4, midi,
                          bar >= 18 ? 0.07f : 0.1f, sixteenth % 2 ? 0.5f : -0.5f);
            }
        }
        if (groove) {
            for (int beat = 0; beat < 4; beat++) {
                double at = start + beat * BEAT;
                // Kicks fall on beats 0 and 2, with an extra one on beat 3 of bars 3, 7, 11 and
                // 15, the last bar of each loop.
                if (beat % 2 == 0 || (bar % 4 == 3 && beat == 3)) {
                    drum_hit(Drum::kick, at, 0.95f);
                }
                if (beat % 2 == 1) {
                    drum_hit(Drum::snare, at, 0.55f);
                }
                drum_hit(Drum::hat, at, 0.16f);
                // The open hat sits on each off-beat eighth.
                drum_hit(Drum::open_hat, at + BEAT / 2, 0.13f);
                // From bar 10 on, closed hats add the remaining sixteenths.
                if (bar >= 10) {
                    drum_hit(Drum::hat, at + BEAT / 4, 0.08f);
                    drum_hit(Drum::hat, at + 3 * BEAT / 4, 0.08f);
                }
            }
            if (bar == 15) {
                for (int sixteenth = 0; sixteenth < 4; sixteenth++) {
                    // A four-stroke snare roll over the last beat of bar 15, rising from 0.3 to
                    // 0.6.
                    drum_hit(Drum::snare, start + 3 * BEAT + sixteenth * BEAT / 4, 0.3f + 0.1f * sixteenth);
                }
            }
        } else if (bar == 16 || bar == 17) {
            drum_hit(Drum::kick, start, 0.8f);
            drum_hit(Drum::snare, start + 2 * BEAT, 0.45f);
            for (int beat = 0; beat < 4; beat++) {
                drum_hit(Drum::hat, start + beat * BEAT, 0.12f);
            }
        }
    }
    // Crashes mark the start of the groove, the second half of the groove and the ending.
    drum_hit(Drum::crash, bar_time(2), 0.35f);
    drum_hit(Drum::crash, bar_time(10), 0.35f);
    drum_hit(Drum::crash, bar_time(16), 0.3f);

    // Each phrase spans 32 eighths, four bars, so the phrases follow one another at bars 2, 6, 10,
    // 14 and 18; the last one repeats PHRASE_END at half volume.
    phrase_play(PHRASE_A, 2, 0.26f);
    phrase_play(PHRASE_A2, 6, 0.26f);
    phrase_play(PHRASE_B, 10, 0.24f);
    phrase_play(PHRASE_END, 14, 0.24f);
    phrase_play(PHRASE_END, 18, 0.12f);

    // The last chord, C major, rings out from bar 20 and dies away before the file ends.
    double last = bar_time(20);
    for (int k = 0; k < 4; k++) {
        note_play(Voice::pad, last, 4.5, C_MAJOR.notes[k], 0.09f, -0.6f + 0.4f * k);
    }
    note_play(Voice::bass, last, 4.0, C_MAJOR.root - 12, 0.35f, 0.0f);
    note_play(Voice::pluck, last, BEAT, 84, 0.12f, 0.3f);
}

// The lead's echo: three sixteenths late, alternating sides.
void echo_apply() {
    // 0.375 s × 44100 = 16537.5, truncated to 16537 frames.
    size_t delay = size_t(3 * BEAT / 4 * RATE);
    for (size_t i = delay; i < FRAMES; i++) {
        // Frame i − delay has already received its own echo, so each repeat feeds back at 0.38
        // times the previous one and moves to the other side.
        lead_bus.left[i] += lead_bus.right[i - delay] * 0.38f;
        lead_bus.right[i] += lead_bus.left[i - delay] * 0.38f;
    }
}

// A small room: four damped feedback combs and two allpasses a side, their lengths a little
// apart between the sides so that the tail spreads.
void reverb_apply() {
    const size_t combs[4] = {1116, 1188, 1277, 1356};
    const size_t allpasses[2] = {556, 441};
    for (int side = 0; side < 2; side++) {
        std::vector<float>& wet = side == 0 ? reverb_bus.left : reverb_bus.right;
        // The input is copied because wet is cleared and then rebuilt from the comb outputs.
        std::vector<float> input = wet;
        std::fill(wet.begin(), wet.end(), 0.0f);
        for (size_t length : combs) {
            // The right side's lines are 23 samples longer than the left side's.
            std::vector<float> line(length + side * 23, 0.0f);
            size_t at = 0;
            float damped = 0;
            for (size_t i = 0; i < FRAMES; i++) {
                float out = line[at];
                // A lowpass inside the 0.8 feedback loop makes high frequencies die out faster
                // than low ones.
                damped += (out - damped) * 0.8f;
                line[at] = input[i] + damped * 0.8f;
                at = at + 1 == line.size() ? 0 : at + 1;
                // The four combs are summed at a quarter each.
                wet[i] += out * 0.25f;
            }
        }
        for (size_t length : allpasses) {
            std::vector<float> line(length + side * 23, 0.0f);
            size_t at = 0;
            for (size_t i = 0; i < FRAMES; i++) {
                float delayed = line[at];
                line[at] = wet[i] + delayed * 0.5f;
                // A Schroeder allpass with gain 0.5.
                wet[i] = delayed - wet[i] * 0.5f;
                at = at + 1 == line.size() ? 0 : at + 1;
            }
        }
    }
}

} // namespace

std::vector<int16_t> music_samples() {
    tables_build();
    // Each call resets the buses and rebuilds the tables, so every call renders the same piece
    // from silence.
    music_bus = Bus{std::vector<float>(FRAMES), std::vector<float>(FRAMES)};
    lead_bus = music_bus;
    reverb_bus = music_bus;
    arrangement_play();
    // The echo runs after every note is written and touches only the lead; the reverb then works
    // on the sends collected from all voices.
    echo_apply();
    reverb_apply();

    std::vector<int16_t> samples;
    samples.reserve(FRAMES * 2);
    for (size_t i = 0; i < FRAMES; i++) {
        // A fade over the last two seconds makes sure the file ends in silence.
        double end = (double(FRAMES - i) / RATE) / 2.0;
        float fade = float(end < 1 ? end : 1);
        for (float sample : {music_bus.left[i] + lead_bus.left[i] + reverb_bus.left[i] * 0.3f,
                             music_bus.right[i] + lead_bus.right[i] + reverb_bus.right[i] * 0.3f}) {
            // tanh in double: the float one of x86's C library and ARM's round differently.
            float shaped = float(std::tanh(double(sample * 0.9f))) * fade;
            // Samples are interleaved as left then right for each frame.
            samples.push_back(int16_t(std::lround(shaped * 30000)));
        }
    }
    return samples;
}
