// The heard position of an audio output: one meaning of latency for every backend, what each kind
// of output has played, and the frame being heard between two fills estimated from the last one.
#pragma once

#include <cstdint>

// The latency of an output: the frames handed to it through its fill and not yet heard, the block
// being filled included. frames_written counts every frame the fill was asked for since the output
// opened, that block included; frames_played the frames the output has played since it opened (as
// it reports them, or from its timestamp through audio_played_at), negative while it has yet to
// start: its frame 0 is heard that many frames later. The frame heard is then the frames rendered
// minus the latency (negative before frame 0). Never below 0.
int32_t audio_latency(int64_t frames_written, int64_t frames_played);

// What an output that tells nothing of its playing has played when it asks for a block (SDL2): it
// asks as the device buffer before that block starts playing, so all but the two have been heard
// (the first block is asked for a device buffer before the output starts).
int64_t audio_played_queued(int64_t frames_written, int32_t block_frames, int32_t device_frames);

// What an output that plays at rate from start_us has played at now_us by its own clock, its first
// frame heard lead_frames after the start; never the block being filled (written last).
int64_t audio_played_by_clock(int64_t start_us, int64_t now_us, int32_t rate, int32_t lead_frames,
                              int64_t frames_written, int32_t block_frames);

// What an output has played, from its timestamp: its frame 0 is heard at output time
// start_seconds, and output time stamp_seconds was being heard age_seconds ago.
int64_t audio_played_at(double start_seconds, double stamp_seconds, double age_seconds, int32_t rate);

// What the last fill told of the frames heard.
struct AudioClock {
    int64_t first_heard; // the frame being heard when the fill ran
    int64_t last_heard;  // the last frame written, which nothing is heard beyond
    int64_t held;        // the frames the output held besides the block filled, which it plays unaided
    int64_t fill_us;     // when the fill ran; -1 before the first
};

inline constexpr AudioClock AUDIO_CLOCK_NONE = {0, 0, 0, -1};

// Notes a fill of block_frames that ran at now_us and rendered frames_rendered in all, of which
// latency frames (the block included) were not yet heard.
void audio_clock_note_fill(AudioClock* clock, int64_t frames_rendered, int32_t latency, int32_t block_frames,
                           int64_t now_us);

// The frame being heard at now_us: the last fill's, advanced at rate frames a second, never past
// the last frame written. When the next fill is late, the output may have run dry: the estimate
// then stops a sixtieth of a second (a frame of the picture) past what the output held besides the
// block, so that the picture never runs ahead of the sound by more. Negative before frame 0 is
// heard, and before the first fill.
int64_t audio_clock_heard(const AudioClock& clock, int64_t now_us, int32_t rate);
