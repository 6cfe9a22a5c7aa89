// A module's playback as heard: the decoder, the resampler for other playback rates, then the
// channel's gains and the output volume, rendered in blocks.
#pragma once

#include "platform/module_decoder.h"
#include "platform/output_volume.h"
#include "platform/resampler.h"

#include <cstdint>

struct Playback {
    ModuleDecoder* decoder; // nullptr before a load
    bool playing;
    bool ended;        // the decoder returned its last frame
    uint32_t position; // the decoder's, after the last frame it rendered in full
    Resampler resampler;
    OutputVolume volume;
    int64_t rendered; // output frames since the device opened
};

// What a block ended, in output frames since the device opened; -1 for what it did not.
struct PlaybackEnds {
    int64_t song;  // the first frame after the song
    int64_t slide; // the first frame at the slide's target
};

// Frees the decoder and goes back to nothing loaded, at the playback rate and full volume.
void playback_reset(Playback* playback);

// Takes a newly loaded decoder, not yet playing; returns the one it replaces.
ModuleDecoder* playback_take(Playback* playback, ModuleDecoder* decoder);

// Plays from order 0, row 0.
void playback_restart(Playback* playback);

// Renders frames (up to RESAMPLE_BLOCK) output frames into out, the module decoded at rate.
PlaybackEnds playback_render_block(Playback* playback, uint32_t rate, int16_t* out, int32_t frames);
