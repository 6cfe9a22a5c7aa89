// Octave band levels through a radix-2 FFT of Hann-windowed blocks of the mono sum.
#include "tests/soundlib/audio_levels.h"

#include <cmath>
#include <complex>

namespace {

// A power of two, as the radix-2 transform needs; at 44100 Hz its bins lie about 10.8 Hz apart.
constexpr size_t BLOCK = 4096;
constexpr double PI = 3.14159265358979323846;

// An in-place iterative transform whose size must be a power of two: the elements are first put in
// bit-reversed order, then butterflies of doubling length combine them.
void fft(std::vector<std::complex<double>>* values) {
    std::vector<std::complex<double>>& a = *values;
    const size_t n = a.size();
    // j counts in bit-reversed order, so for n = 8 and i = 1, j becomes 4. Swapping only when i <
    // j exchanges each pair once.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        // This is the forward transform's root of unity for this length; w steps through its
        // powers.
        const std::complex<double> step = std::polar(1.0, -2 * PI / double(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < length / 2; k++) {
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k + length / 2] = a[start + k] - odd;
                a[start + k] += odd;
                w *= step;
            }
        }
    }
}

// The octave band of a frequency, or -1 below the lowest: band b spans 31.5 * 2^b / sqrt(2)
// to 31.5 * 2^b * sqrt(2), the top band running on to half the rate.
int band_of(double hz) {
    // The band rounds log2(hz / 31.5) to the nearest whole number. For 440 Hz that is 3.80 + 0.5,
    // floored to band 4. For 21.5 Hz it is -0.55 + 0.5, floored to -1.
    const int band = int(std::floor(std::log2(hz / 31.5) + 0.5));
    return band < 0 ? -1 : band >= OCTAVE_BANDS ? OCTAVE_BANDS - 1 : band;
}

double decibels(double power) {
    // The tiny term keeps silence finite: zero power reads -300 dB.
    return 10 * std::log10(power + 1e-30);
}

} // namespace

AudioLevels audio_levels(const int16_t* stereo, size_t frames, int rate) {
    AudioLevels levels{};
    double square_sum = 0;
    for (size_t i = 0; i < frames * 2; i++) square_sum += double(stereo[i]) * stereo[i];
    levels.loudness = decibels(square_sum / (double(frames) * 2 * 32768.0 * 32768.0));

    std::vector<double> window(BLOCK);
    double window_power = 0;
    for (size_t i = 0; i < BLOCK; i++) {
        // This is a periodic Hann window, since it divides by BLOCK rather than BLOCK - 1.
        window[i] = 0.5 - 0.5 * std::cos(2 * PI * double(i) / BLOCK);
        window_power += window[i] * window[i];
    }
    // A bin's power as its share of the block's mean square (Parseval, both halves of the spectrum).
    const double scale = 2 / (double(BLOCK) * window_power);
    std::vector<std::complex<double>> spectrum(BLOCK);
    std::array<double, OCTAVE_BANDS> total{};
    std::array<double, OCTAVE_BANDS> second{};
    size_t blocks = 0, blocks_in_second = 0;
    // Blocks overlap by half. Fewer than BLOCK frames give no block, so every band reads -300 dB.
    for (size_t first = 0; first + BLOCK <= frames; first += BLOCK / 2) {
        for (size_t i = 0; i < BLOCK; i++) {
            const size_t at = (first + i) * 2;
            spectrum[i] = window[i] * (double(stereo[at]) + stereo[at + 1]) / (2 * 32768.0);
        }
        fft(&spectrum);
        // DC and the mirrored upper half are skipped; the factor 2 in scale counts that half.
        for (size_t bin = 1; bin < BLOCK / 2; bin++) {
            // Bin 41 at 44100 Hz is 441 Hz, which falls in band 4. Bins 1 and 2 fall below band 0
            // and are dropped.
            const int band = band_of(double(bin) * rate / BLOCK);
            if (band < 0) continue;
            const double power = std::norm(spectrum[bin]) * scale;
            total[size_t(band)] += power;
            second[size_t(band)] += power;
        }
        blocks++;
        blocks_in_second++;
        // A row for each whole second of blocks that have begun in it.
        if ((first + BLOCK / 2) / size_t(rate) != first / size_t(rate)) {
            BandLevels row{};
            for (int b = 0; b < OCTAVE_BANDS; b++)
                row[size_t(b)] = decibels(second[size_t(b)] / double(blocks_in_second));
            levels.seconds.push_back(row);
            second = {};
            blocks_in_second = 0;
        }
    }
    for (int b = 0; b < OCTAVE_BANDS; b++)
        levels.bands[size_t(b)] = decibels(total[size_t(b)] / double(blocks ? blocks : 1));
    return levels;
}

double difference_level(const int16_t* original, const int16_t* decoded, size_t samples) {
    double signal = 0, difference = 0;
    for (size_t i = 0; i < samples; i++) {
        signal += double(original[i]) * original[i];
        difference += (double(decoded[i]) - original[i]) * (double(decoded[i]) - original[i]);
    }
    // A difference of a tenth of the signal's amplitude reads -20 dB.
    return decibels(difference) - decibels(signal);
}

std::vector<int16_t> samples_read(const uint8_t* bytes, size_t samples) {
    std::vector<int16_t> out(samples);
    // Low byte first; the cast turns bytes 0xFF 0xFF into -1.
    for (size_t i = 0; i < samples; i++) out[i] = int16_t(bytes[i * 2] | bytes[i * 2 + 1] << 8);
    return out;
}
