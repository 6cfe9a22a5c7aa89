// A module's playback, from the decoder to the samples played.
#include "platform/music_playback.h"

#include <algorithm>

namespace {

// Makes source[0..needed) available as far as the module goes; notes when it has ended.
void playback_fill_source(Playback* playback, uint32_t rate, int32_t needed) {
    Resampler& resampler = playback->resampler;
    // A decoder that has ended is never asked again, so its short read stays final; the call also
    // returns when the resampler already holds enough source frames.
    if (playback->ended || needed <= resampler.source_count) return;
    size_t want = size_t(needed - resampler.source_count);
    size_t got =
        module_decoder_render(playback->decoder, rate, want, resampler.source + 2 * resampler.source_count);
    resampler.source_count += int32_t(got);
    // The cursor after a short read may already point past the song; keep the last row heard.
    if (got == want)
        playback->position = module_decoder_position(playback->decoder);
    else
        playback->ended = true;
}

} // namespace

void playback_reset(Playback* playback) {
    // The decoder is freed before the record is reset, since resetting first would lose the
    // pointer.
    module_decoder_free(playback->decoder);
    *playback = Playback{};
    // Playback{} zeroes the step as well, so it is set back to 1.0.
    playback->resampler.step = 1.0;
    playback->volume = OUTPUT_VOLUME_FULL;
}

ModuleDecoder* playback_take(Playback* playback, ModuleDecoder* decoder) {
    // The old decoder is handed back, not freed; the caller owns it. The rendered count, resampler
    // and volume stay as they are.
    ModuleDecoder* previous = playback->decoder;
    playback->decoder = decoder;
    playback->playing = false;
    playback->ended = false;
    playback->position = 0;
    return previous;
}

void playback_restart(Playback* playback) {
    module_decoder_rewind(playback->decoder);
    playback->playing = true;
    playback->ended = false;
    playback->position = 0;
    playback->resampler.phase = 0.0;
    // Source frames decoded before the rewind are dropped, so the song starts fresh.
    playback->resampler.source_count = 0;
}

PlaybackEnds playback_render_block(Playback* playback, uint32_t rate, int16_t* out, int32_t frames) {
    PlaybackEnds ends = {-1, -1};
    float heard[RESAMPLE_BLOCK * 2];
    int32_t sounding = 0;
    if (playback->playing) {
        playback_fill_source(playback, rate, resampler_source_needed(&playback->resampler, frames));
        sounding = resampler_run(&playback->resampler, heard, frames, playback->ended);
        // Fewer frames than asked means the resampler ran dry after the decoder ended. With
        // rendered 1000 and sounding 40, the song ends at frame 1040.
        if (sounding < frames) {
            playback->playing = false;
            ends.song = playback->rendered + sounding;
        }
    }
    // The frames past the song are silence, and so is the whole block when not playing, so a
    // volume slide still advances.
    std::fill(heard + 2 * sounding, heard + 2 * frames, 0.0f);
    int32_t slid = output_volume_apply(&playback->volume, heard, out, frames);
    if (slid >= 0) ends.slide = playback->rendered + slid;
    // Every block counts its full frames, silent or not, so the frame counts stay in step with the
    // device's output.
    playback->rendered += frames;
    return ends;
}
