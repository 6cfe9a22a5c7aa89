// Samples as a RIFF WAVE file: the plug-in's music uncompressed, for listening and comparing.
#include "content/plugin/plugin_content.h"

namespace {

void write_u16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void write_u32(std::vector<uint8_t>* out, uint32_t value) {
    write_u16(out, value & 0xFFFF);
    write_u16(out, value >> 16);
}

void write_tag(std::vector<uint8_t>* out, const char* tag) {
    out->insert(out->end(), tag, tag + 4);
}

} // namespace

std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples, int channels, int rate) {
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> file;
    file.reserve(44 + data_bytes);
    write_tag(&file, "RIFF");
    write_u32(&file, 36 + data_bytes);
    write_tag(&file, "WAVE");
    write_tag(&file, "fmt ");
    write_u32(&file, 16);
    write_u16(&file, 1); // PCM
    write_u16(&file, static_cast<uint32_t>(channels));
    write_u32(&file, static_cast<uint32_t>(rate));
    write_u32(&file, static_cast<uint32_t>(rate * channels * 2));
    write_u16(&file, static_cast<uint32_t>(channels * 2));
    write_u16(&file, 16);
    write_tag(&file, "data");
    write_u32(&file, data_bytes);
    for (int16_t sample : samples) {
        write_u16(&file, static_cast<uint16_t>(sample));
    }
    return file;
}
