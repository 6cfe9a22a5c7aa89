// The music carried compressed: libvorbisenc in variable bit rate at a chosen quality and
// lowpass, into one Ogg stream whose serial number is fixed, so that the same samples always
// give the same bytes.
#include "content/plugin/plugin_content.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace {

constexpr int SERIAL = 0x31766b74;
constexpr int BLOCK = 1024; // frames handed to the encoder at a time

void pages_append(ogg_stream_state* stream, std::vector<uint8_t>* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        out->insert(out->end(), page.header, page.header + page.header_len);
        out->insert(out->end(), page.body, page.body + page.body_len);
    }
}

} // namespace

std::vector<uint8_t> vorbis_encode(const int16_t* samples, size_t frames, int channels, int rate,
                                   const VorbisSettings& settings) {
    vorbis_info info;
    vorbis_info_init(&info);
    double lowpass = settings.lowpass_khz;
    if (vorbis_encode_setup_vbr(&info, channels, rate, settings.quality) != 0 ||
        (lowpass > 0 && vorbis_encode_ctl(&info, OV_ECTL_LOWPASS_SET, &lowpass) != 0) ||
        vorbis_encode_setup_init(&info) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, SERIAL);

    std::vector<uint8_t> out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The headers end on a page of their own, so that audio starts on a fresh page.
    pages_append(&stream, &out, true);

    for (size_t done = 0;;) {
        const size_t count = frames - done < BLOCK ? frames - done : BLOCK;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; i++) {
                for (int c = 0; c < channels; c++) {
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)] / 32768.0f;
                }
            }
        }
        // A count of 0 tells the encoder that the samples have ended.
        vorbis_analysis_wrote(&dsp, int(count));
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                pages_append(&stream, &out, false);
            }
        }
        if (count == 0) {
            break;
        }
    }
    pages_append(&stream, &out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
