// plugin_content OUT [DIR]: writes the plug-in's carried data file (15 pictures and the music as
// Ogg Vorbis, each as the file, a zero byte and its 32-bit little-endian length) to OUT, and with
// DIR the loose files too (picture00.tga ... picture14.tga, music.ogg and the uncompressed
// original music.wav) for looking at, listening to and comparing.
#include "content/plugin/plugin_content.h"

#include <cstdio>
#include <string>

namespace {

bool file_write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        fprintf(stderr, "plugin_content: cannot write %s\n", path.c_str());
        return false;
    }
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = fclose(file) == 0 && written;
    if (!written) {
        fprintf(stderr, "plugin_content: cannot write %s\n", path.c_str());
    }
    return written;
}

void record_append(std::vector<uint8_t>* out, const std::vector<uint8_t>& file) {
    out->insert(out->end(), file.begin(), file.end());
    out->push_back(0);
    uint32_t length = uint32_t(file.size());
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(length >> shift));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: plugin_content OUT [DIR]\n");
        return 2;
    }
    std::vector<uint8_t> carried;
    for (int i = 0; i < PICTURE_TOTAL; i++) {
        std::vector<uint8_t> picture = picture_tga(i);
        record_append(&carried, picture);
        if (argc == 3 &&
            !file_write(std::string(argv[2]) + "/picture" + (i < 10 ? "0" : "") + std::to_string(i) + ".tga",
                        picture)) {
            return 1;
        }
    }
    const std::vector<int16_t> samples = music_samples();
    const std::vector<uint8_t> music = vorbis_encode(samples.data(), samples.size() / MUSIC_CHANNELS,
                                                     MUSIC_CHANNELS, MUSIC_RATE, MUSIC_VORBIS);
    if (music.empty()) {
        fprintf(stderr, "plugin_content: the Vorbis encoder refused the music\n");
        return 1;
    }
    record_append(&carried, music);
    if (argc == 3 &&
        (!file_write(std::string(argv[2]) + "/music.ogg", music) ||
         !file_write(std::string(argv[2]) + "/music.wav", wave_file(samples, MUSIC_CHANNELS, MUSIC_RATE)))) {
        return 1;
    }
    return file_write(argv[1], carried) ? 0 : 1;
}
