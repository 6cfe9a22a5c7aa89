// The instruments of the show's music, synthesised sample by sample.
#include "content/music/music_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double DRUM_RATE = 44100.0;

// Pitched sounds are one period of 128 samples at C-4: played at this rate they sound 261.63 Hz.
constexpr int32_t PERIOD = 128;
constexpr uint32_t PITCHED_RATE = 33488;

// Sustained sounds repeat every LOOP samples; every partial makes a whole number of cycles in it,
// so the end of the loop runs on into its start without a step.
constexpr int32_t LOOP = 16384;
constexpr int32_t BASE_BIN = LOOP / PERIOD;

using Wave = std::vector<double>;

// A fixed xorshift generator, so every build draws the same noise.
struct Noise {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Scales the wave so that its peak is `peak` of full scale and stores it as an instrument.
S3mInstrument instrument_from(const char* name, const Wave& wave, uint32_t rate, double peak) {
    double top = 0;
    for (double v : wave) top = std::max(top, std::fabs(v));
    double gain = top > 0 ? peak * 32767.0 / top : 0;
    S3mInstrument instrument;
    instrument.name = name;
    instrument.file_name = name;
    instrument.sixteen_bit = true;
    instrument.c2_speed = rate;
    instrument.samples16.reserve(wave.size());
    for (double v : wave) instrument.samples16.push_back(int16_t(std::lround(v * gain)));
    return instrument;
}

// A one-shot sound starts from silence and ends on it: short fades at both ends.
void fade_ends(Wave& wave, size_t fade_in, size_t fade_out) {
    size_t n = wave.size();
    for (size_t i = 0; i < fade_in && i < n; ++i) wave[i] *= double(i) / fade_in;
    for (size_t i = 0; i < fade_out && i < n; ++i) wave[n - 1 - i] *= double(i) / fade_out;
}

// Adds a band-limited tone whose fundamental makes `bin` cycles in LOOP samples; partial k has
// weight weights[k - 1] and a fixed random phase.
void add_partials(Wave& loop, int32_t bin, const std::vector<double>& weights, Noise& phases) {
    for (size_t k = 1; k <= weights.size(); ++k) {
        double phase = (phases.next() + 1.0) * 3.14159;
        double step = TWO_PI * double(bin) * double(k) / LOOP;
        for (int32_t i = 0; i < LOOP; ++i) loop[i] += weights[k - 1] * std::sin(step * i + phase);
    }
}

// A sustained instrument: the loop wave rises in over about `attack` samples, then the loop
// repeats from a rising zero crossing to the same point one loop later. With an `accent` above 1
// the note speaks louder, that many times the held level, and settles over about `fall` samples.
S3mInstrument sustained(const char* name, const Wave& loop, int32_t attack, double peak, double accent = 1.0,
                        int32_t fall = 0) {
    int32_t start = attack + fall;
    while (!(loop[(start - 1) % LOOP] < 0 && loop[start % LOOP] >= 0)) ++start;
    Wave wave(size_t(start + LOOP));
    for (int32_t i = 0; i < start + LOOP; ++i) {
        double level = 1.0;
        if (i < attack)
            level = accent * (0.5 - 0.5 * std::cos(3.14159265 * i / attack));
        else if (i < start)
            level = 1.0 + (accent - 1.0) * std::exp(-5.0 * (i - attack) / std::max(fall, 1));
        wave[i] = loop[i % LOOP] * level;
    }
    S3mInstrument instrument = instrument_from(name, wave, PITCHED_RATE, peak);
    instrument.loop = true;
    instrument.loop_start = uint32_t(start);
    instrument.loop_end = uint32_t(start + LOOP);
    return instrument;
}

std::vector<double> saw_weights(int32_t count, double slope, double even) {
    std::vector<double> weights;
    for (int32_t k = 1; k <= count; ++k)
        weights.push_back((k % 2 == 0 ? even : 1.0) / std::pow(double(k), slope));
    return weights;
}

// One-pole high-pass filter state.
struct HighPass {
    double a, x1 = 0, y1 = 0;
    double run(double x) {
        y1 = a * (y1 + x - x1);
        x1 = x;
        return y1;
    }
};

// A drum struck: a sine whose pitch falls from base + sweep to base, a click of noise on the
// stroke, and tanh drive over both.
struct PitchedDrum {
    const char* name;
    double seconds;
    uint32_t seed;
    double base_hz, sweep_hz, sweep_tau;
    double body_tau;
    double click, drive;
    size_t fade_out;
};

S3mInstrument pitched_drum(const PitchedDrum& drum) {
    Wave wave(size_t(drum.seconds * DRUM_RATE));
    Noise noise{drum.seed};
    double phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        double t = i / DRUM_RATE;
        phase += TWO_PI * (drum.base_hz + drum.sweep_hz * std::exp(-t / drum.sweep_tau)) / DRUM_RATE;
        double body = std::sin(phase) * std::exp(-t / drum.body_tau);
        double stroke = noise.next() * drum.click * std::exp(-t / 0.004);
        wave[i] = std::tanh(drum.drive * (body + stroke));
    }
    fade_ends(wave, 8, drum.fade_out);
    return instrument_from(drum.name, wave, uint32_t(DRUM_RATE), 0.95);
}

S3mInstrument kick() {
    return pitched_drum({"kick", 0.45, 0x1234567u, 46.0, 120.0, 0.035, 0.12, 0.4, 3.5, 400});
}

S3mInstrument snare() {
    Wave wave(size_t(0.3 * DRUM_RATE));
    Noise noise{0x2468ACEu};
    HighPass air{0.92};
    for (size_t i = 0; i < wave.size(); ++i) {
        double t = i / DRUM_RATE;
        double tone = std::sin(TWO_PI * 185.0 * t) * 0.55 * std::exp(-t / 0.045) +
                      std::sin(TWO_PI * 330.0 * t) * 0.25 * std::exp(-t / 0.03);
        double rattle = air.run(noise.next()) * 0.9 * std::exp(-t / 0.1);
        wave[i] = tone + rattle;
    }
    fade_ends(wave, 16, 600);
    return instrument_from("snare", wave, uint32_t(DRUM_RATE), 0.95);
}

// Metal: six square waves at unrelated pitches, high-passed, with noise.
S3mInstrument metal(const char* name, double seconds, double decay, double noise_part, uint32_t seed) {
    static const double pitches[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Wave wave(size_t(seconds * DRUM_RATE));
    Noise noise{seed};
    HighPass first{0.7}, second{0.7};
    for (size_t i = 0; i < wave.size(); ++i) {
        double t = i / DRUM_RATE;
        double squares = 0;
        for (double p : pitches) squares += std::sin(TWO_PI * p * 2.7 * t) >= 0 ? 1.0 : -1.0;
        double raw = squares / 6.0 * (1.0 - noise_part) + noise.next() * noise_part;
        wave[i] = second.run(first.run(raw)) * std::exp(-t / decay);
    }
    fade_ends(wave, 8, size_t(0.2 * wave.size()));
    return instrument_from(name, wave, uint32_t(DRUM_RATE), 0.9);
}

S3mInstrument tom() {
    return pitched_drum({"tom", 0.4, 0x70Bu, 95.0, 70.0, 0.06, 0.14, 0.3, 3.0, 500});
}

// Noise that grows louder and brighter, with a rising tone under it: the build into a drop. It
// lasts fifteen rows, so the row before the drop is quiet.
S3mInstrument riser() {
    Wave wave(size_t(1.7 * DRUM_RATE));
    Noise noise{0xBEEF01u};
    double low = 0, phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        double u = double(i) / wave.size();
        double cutoff = 300.0 * std::pow(30.0, u);
        low += (1.0 - std::exp(-TWO_PI * cutoff / DRUM_RATE)) * (noise.next() - low);
        phase += TWO_PI * (220.0 * std::pow(4.0, u)) / DRUM_RATE;
        wave[i] = (low * 1.5 + 0.25 * std::sin(phase)) * u * u;
    }
    fade_ends(wave, 32, 700);
    return instrument_from("riser", wave, uint32_t(DRUM_RATE), 0.9);
}

// A pitched one-shot: partial k decays at its own rate, higher partials sooner.
S3mInstrument struck(const char* name, double seconds, const std::vector<double>& weights, double decay,
                     double partial_decay) {
    Wave wave(size_t(seconds * PITCHED_RATE));
    Noise phases{0x51A7u};
    for (size_t k = 1; k <= weights.size(); ++k) {
        double phase = (phases.next() + 1.0) * 3.14159;
        double rate = 1.0 / decay + partial_decay * double(k - 1);
        for (size_t i = 0; i < wave.size(); ++i) {
            double t = double(i) / PITCHED_RATE;
            wave[i] += weights[k - 1] * std::exp(-t * rate) *
                       std::sin(TWO_PI * double(k) * double(i) / PERIOD + phase);
        }
    }
    fade_ends(wave, 48, size_t(0.15 * wave.size()));
    return instrument_from(name, wave, PITCHED_RATE, 0.9);
}

S3mInstrument bass() {
    Wave loop(LOOP, 0.0);
    Noise phases{0xBA55u};
    add_partials(loop, BASE_BIN, saw_weights(24, 1.1, 0.7), phases);
    std::vector<double> sub = {0.5};
    add_partials(loop, BASE_BIN / 2, sub, phases);
    return sustained("bass", loop, 120, 0.9);
}

// Three detuned voices (a loop apart by one cycle: about 13 cents at C-4) and a soft octave.
S3mInstrument pad_warm() {
    Wave loop(LOOP, 0.0);
    Noise phases{0xFADu};
    std::vector<double> weights = saw_weights(14, 1.6, 1.0);
    for (int32_t detune : {0, -1, 1}) add_partials(loop, BASE_BIN + detune, weights, phases);
    std::vector<double> octave = {0.3, 0.1};
    add_partials(loop, 2 * BASE_BIN + 1, octave, phases);
    return sustained("pad warm", loop, 8000, 0.9);
}

S3mInstrument pad_glass() {
    Wave loop(LOOP, 0.0);
    Noise phases{0x61A55u};
    std::vector<double> weights = {1.0, 0.55, 0.3, 0.4, 0.0, 0.18, 0.0, 0.14};
    for (int32_t detune : {0, 1}) add_partials(loop, BASE_BIN + detune, weights, phases);
    return sustained("pad glass", loop, 1500, 0.9);
}

// The lead speaks each note with an accent, so a new note is heard even when the last still holds.
S3mInstrument lead() {
    Wave loop(LOOP, 0.0);
    Noise phases{0x1EADu};
    add_partials(loop, BASE_BIN, saw_weights(16, 1.0, 0.35), phases);
    std::vector<double> second = saw_weights(10, 1.2, 0.35);
    for (double& w : second) w *= 0.5;
    add_partials(loop, BASE_BIN + 1, second, phases);
    return sustained("lead", loop, 200, 0.9, 2.0, 2400);
}

} // namespace

std::vector<S3mInstrument> music_instruments() {
    std::vector<S3mInstrument> instruments;
    instruments.push_back(kick());
    instruments.push_back(snare());
    instruments.push_back(metal("hat closed", 0.08, 0.018, 0.6, 0x4A7u));
    instruments.push_back(metal("hat open", 0.45, 0.13, 0.6, 0x4A8u));
    instruments.push_back(metal("crash", 1.9, 0.6, 0.75, 0xC7A5u));
    instruments.push_back(tom());
    instruments.push_back(bass());
    instruments.push_back(pad_warm());
    instruments.push_back(pad_glass());
    instruments.push_back(lead());
    instruments.push_back(struck("pluck", 0.6, saw_weights(12, 1.0, 0.8), 0.3, 6.0));
    instruments.push_back(struck("stab bright", 0.7, saw_weights(24, 0.9, 0.9), 0.3, 1.5));
    instruments.push_back(struck("stab dark", 0.7, saw_weights(6, 1.8, 0.5), 0.35, 2.0));
    instruments.push_back(riser());
    return instruments;
}
