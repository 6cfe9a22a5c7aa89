// wave_close A.wav B.wav TOLERANCE: exits 0 when both are 16-bit WAVE files of one format and length
// whose samples differ by at most TOLERANCE each. The Vorbis decoder's float code rounds a few samples
// differently on other processors, so a music.wav decoded there is close, not equal.
#include "soundlib/wave.h"
#include "tests/soundlib/audio_levels.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

std::vector<uint8_t> file_read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wave_close A.wav B.wav TOLERANCE\n");
        return 2;
    }
    const std::vector<uint8_t> first = file_read(argv[1]), second = file_read(argv[2]);
    WaveInfo a{}, b{};
    for (const auto& [file, info, name] :
         {std::tuple{&first, &a, argv[1]}, std::tuple{&second, &b, argv[2]}}) {
        if (const char* error = wave_parse(file->data(), file->size(), info)) {
            std::fprintf(stderr, "%s: %s\n", name, error);
            return 1;
        }
    }
    if (a.channels != b.channels || a.rate != b.rate || a.bits != 16 || b.bits != 16 ||
        a.frames != b.frames) {
        std::fprintf(stderr, "%s and %s differ in format or length\n", argv[1], argv[2]);
        return 1;
    }
    const int tolerance = std::atoi(argv[3]);
    const size_t count = a.frames * size_t(a.channels);
    const std::vector<int16_t> first_samples = samples_read(a.samples, count);
    const std::vector<int16_t> second_samples = samples_read(b.samples, count);
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < count; i++) {
        const int difference = std::abs(first_samples[i] - second_samples[i]);
        differing += difference != 0;
        largest = difference > largest ? difference : largest;
    }
    std::printf("%zu of %zu samples differ, by %d at most\n", differing, a.frames * size_t(a.channels),
                largest);
    return largest <= tolerance ? 0 : 1;
}
