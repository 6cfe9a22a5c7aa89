// The instruments of the show's music, synthesised sample by sample: drums, bass, pads, lead,
// pluck, stabs and effects, as 16-bit S3M instruments.
#pragma once

#include "content/s3m/s3m_writer.h"

#include <cstdint>
#include <vector>

// Instrument numbers as the patterns use them (1-based, in the order music_instruments returns).
enum : uint8_t {
    INSTRUMENT_KICK = 1,
    INSTRUMENT_SNARE,
    INSTRUMENT_HAT_CLOSED,
    INSTRUMENT_HAT_OPEN,
    INSTRUMENT_CRASH,
    INSTRUMENT_TOM,
    INSTRUMENT_BASS,
    INSTRUMENT_PAD_WARM,
    INSTRUMENT_PAD_GLASS,
    INSTRUMENT_LEAD,
    INSTRUMENT_PLUCK,
    INSTRUMENT_STAB_BRIGHT,
    INSTRUMENT_STAB_DARK,
    INSTRUMENT_RISER,
    INSTRUMENT_COUNT = INSTRUMENT_RISER,
};

// Pitched instruments sound C at 261.63 Hz on the note C-4; drums sound as recorded on C-4.
std::vector<S3mInstrument> music_instruments();
