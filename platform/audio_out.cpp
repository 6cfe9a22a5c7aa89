// The sound output calls, passed on to the chosen backend.
#include "platform/audio_out.h"

#include "platform/backend.h"

AudioOut* audio_out_open(int32_t* rate, AudioFill fill, void* user) {
    // Each call looks up backend() when made, so it reaches the record platform_init chose, or the
    // one TVKWIN_BACKEND names before it.
    return backend().audio.open(rate, fill, user);
}

void audio_out_start(AudioOut* out) {
    backend().audio.start(out);
}

void audio_out_lock(AudioOut* out) {
    backend().audio.lock(out);
}

void audio_out_unlock(AudioOut* out) {
    backend().audio.unlock(out);
}

int32_t audio_out_latency_frames(AudioOut* out) {
    return backend().audio.latency_frames(out);
}

bool audio_out_lost(AudioOut* out) {
    return backend().audio.lost(out);
}

void audio_out_close(AudioOut* out) {
    backend().audio.close(out);
}
