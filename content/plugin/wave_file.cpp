// Samples as a RIFF WAVE file: the plug-in's music uncompressed, for listening and comparing.
#include "content/plugin/plugin_content.h"

#include "platform/wave_write.h"

std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> file(WAVE_HEADER_BYTES + data_bytes);
    wave_header_write(file.data(), channels, rate, data_bytes);
    wave_samples_write(samples.data(), samples.size(), file.data() + WAVE_HEADER_BYTES);
    return file;
}
