// The tracker module over libopenmpt.
#include "platform/module_decoder.h"

#include "platform/music_device.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstring>

namespace {

openmpt_module* module_of(ModuleDecoder* decoder) {
    return reinterpret_cast<openmpt_module*>(decoder);
}

} // namespace

ModuleDecoder* module_decoder_load(const uint8_t* data, int32_t size, uint32_t flags) {
    // The show's music is an S3M module, and the decoder is told so: a file of any other kind never
    // reaches the readers of the many formats the library would otherwise try on it.
    const bool s3m_header =
        data && size >= 96 && data[28] == 0x1A && data[29] == 16 && std::memcmp(data + 44, "SCRM", 4) == 0;
    if (!s3m_header) {
        std::fprintf(stderr, "music: not an S3M module\n");
        return nullptr;
    }
    int error = 0;
    const char* message = nullptr;
    // Stop at the song's end instead of fading; no dither, so that two runs give the same audio.
    const openmpt_module_initial_ctl controls[] = {
        {"play.at_end", "stop"}, {"dither", "0"}, {nullptr, nullptr}};
    openmpt_module* module =
        openmpt_module_create_from_memory2(data, size_t(size), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_store, nullptr, &error, &message, controls);
    if (!module) {
        const char* reason = message ? message : openmpt_error_string(error);
        std::fprintf(stderr, "music: %s\n", reason ? reason : "the module cannot be read");
        openmpt_free_string(reason);
        return nullptr;
    }
    openmpt_free_string(message);
    const char* type = openmpt_module_get_metadata(module, "type");
    const bool s3m = type && std::strcmp(type, "s3m") == 0;
    openmpt_free_string(type);
    if (!s3m) {
        std::fprintf(stderr, "music: not an S3M module\n");
        openmpt_module_destroy(module);
        return nullptr;
    }
    openmpt_module_select_subsong(module, 0);
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    (flags & MUSIC_INTERPOLATE) ? 4 : 1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & MUSIC_RAMP) ? -1 : 0);
    return reinterpret_cast<ModuleDecoder*>(module);
}

void module_decoder_free(ModuleDecoder* decoder) {
    if (decoder) openmpt_module_destroy(module_of(decoder));
}

double module_decoder_duration(ModuleDecoder* decoder) {
    return openmpt_module_get_duration_seconds(module_of(decoder));
}

size_t module_decoder_render(ModuleDecoder* decoder, uint32_t rate, size_t frames, int16_t* out) {
    return openmpt_module_read_interleaved_stereo(module_of(decoder), int32_t(rate), frames, out);
}

uint32_t module_decoder_position(ModuleDecoder* decoder) {
    uint32_t order = uint32_t(openmpt_module_get_current_order(module_of(decoder)));
    uint32_t row = uint32_t(openmpt_module_get_current_row(module_of(decoder)));
    return (order & 0xFFFF) | (row << 16);
}

void module_decoder_rewind(ModuleDecoder* decoder) {
    openmpt_module_set_position_order_row(module_of(decoder), 0, 0);
}
