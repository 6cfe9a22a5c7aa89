// The heard position of an audio output: one meaning of latency for every backend, and the frame
// being heard between two fills estimated from the last one.
#pragma once

#include <cstdint>

// The latency of an output: the frames handed to it through its fill and not yet heard, the block
// being filled included. frames_written counts every frame the fill was asked for since the output
// opened, that block included; frames_played the frames the output has played since it opened (as
// it reports them, or from its timestamp through audio_played_at). The frame heard is then the
// frames rendered minus the latency. Never below 0 nor above frames_written.
int32_t audio_latency(int64_t frames_written, int64_t frames_played);

// The frames an output has played, from its timestamp: its frame 0 was heard at output time
// start_seconds, and output time stamp_seconds was being heard age_seconds ago.
int64_t audio_played_at(double start_seconds, double stamp_seconds, double age_seconds, int32_t rate);

// What the last fill told of the frames heard.
struct AudioClock {
    int64_t first_heard; // the frame being heard when the fill ran
    int64_t last_heard;  // the last frame that can be heard before the next fill
    int64_t fill_us;     // when the fill ran; -1 before the first
};

inline constexpr AudioClock AUDIO_CLOCK_NONE = {0, 0, -1};

// Notes a fill that ran at now_us and rendered block_frames more, frames_rendered in all, of which
// latency frames were not yet heard.
void audio_clock_note_fill(AudioClock* clock, int64_t frames_rendered, int32_t block_frames, int32_t latency,
                           int64_t now_us);

// The frame being heard at now_us: the last fill's, advanced at rate frames a second, never past
// the frames written before that fill (the block it filled plays after them). -1 before a fill.
int64_t audio_clock_heard(const AudioClock& clock, int64_t now_us, int32_t rate);
