// The calls this library does not support, one exported function each under its mapped name:
// each sets FSOUND_ERR_UNSUPPORTED and returns -1 when it gives a channel (0 is a channel), else 0.
#include "soundlib/fsound.h"
#include "soundlib/sound_calls.h"

#define UNSUPPORTED(symbol)                                                                                  \
    FSOUND_EXPORT intptr_t symbol() {                                                                        \
        fsound_unsupported();                                                                                \
        return 0;                                                                                            \
    }

#define UNSUPPORTED_CHANNEL(symbol)                                                                          \
    FSOUND_EXPORT int32_t symbol() {                                                                         \
        fsound_unsupported();                                                                                \
        return -1;                                                                                           \
    }

// The supported calls have their bodies in calls.cpp.
#define SUPPORTED(symbol)

#define UNSUPPORTED_BODY(name, bytes, kind) kind(name##__##bytes)
SOUND_CALLS(UNSUPPORTED_BODY)
