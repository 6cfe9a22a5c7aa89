// The Ogg Vorbis decoder: the page walk that refuses cut or damaged streams, then libvorbisfile
// over the block through callbacks that never leave it.
#include "soundlib/vorbis.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// About 25 minutes at 44100 Hz: longer streams are refused before anything is allocated.
constexpr int64_t MAX_FRAMES = int64_t(1) << 26;

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t at;
};

size_t memory_read(void* out, size_t size, size_t count, void* source) {
    MemoryFile* file = static_cast<MemoryFile*>(source);
    if (size == 0 || count == 0) return 0;
    size_t wanted = count > (file->size - file->at) / size ? (file->size - file->at) / size : count;
    memcpy(out, file->data + file->at, wanted * size);
    file->at += wanted * size;
    return wanted;
}

int memory_seek(void* source, ogg_int64_t offset, int whence) {
    MemoryFile* file = static_cast<MemoryFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file->at) : int64_t(file->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (offset < -base || offset > int64_t(file->size) - base) return -1;
    file->at = size_t(base + offset);
    return 0;
}

long memory_tell(void* source) {
    return long(static_cast<MemoryFile*>(source)->at);
}

// Every byte belongs to a whole page whose checksum holds, and the last page ends the stream:
// libvorbisfile would skip a damaged page and end quietly at a cut. Every page also belongs to
// the first page's one logical stream: a second stream is refused here, because libvorbisfile
// leaks its serial numbers when a chained link's headers are bad.
const char* pages_check(const uint8_t* data, size_t size) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(size));
    if (!buffer) {
        ogg_sync_clear(&sync);
        return "out of memory";
    }
    memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, long(size));
    ogg_page page;
    size_t walked = 0;
    bool ended = false;
    int serial = 0;
    const char* error = nullptr;
    for (long step; !error && (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
        if (step < 0) {
            error = "a page of the Ogg stream is damaged";
            continue;
        }
        if (walked == 0)
            serial = ogg_page_serialno(&page);
        else if (ogg_page_bos(&page) || ogg_page_serialno(&page) != serial)
            error = "only a single Vorbis stream is played";
        walked += size_t(step);
        ended = ogg_page_eos(&page) != 0;
    }
    ogg_sync_clear(&sync);
    if (!error && (walked != size || !ended)) error = "the Ogg stream is cut short";
    return error;
}

} // namespace

bool vorbis_detected(const uint8_t* data, size_t size) {
    return data && size >= 4 && memcmp(data, "OggS", 4) == 0;
}

const char* vorbis_decode(const uint8_t* data, size_t size, WaveInfo* info, uint8_t** pcm) {
    if (!vorbis_detected(data, size) || size > size_t(0x7fffffff)) return "not an Ogg stream";
    if (const char* error = pages_check(data, size)) return error;
    MemoryFile file{data, size, 0};
    const ov_callbacks callbacks{memory_read, memory_seek, nullptr, memory_tell};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) return "not an Ogg Vorbis stream";
    const vorbis_info* format = ov_info(&vorbis, -1);
    const int64_t frames = ov_pcm_total(&vorbis, -1);
    const char* error = nullptr;
    if (!format || format->channels < 1 || format->channels > 2 || format->rate < 1000 ||
        format->rate > 192000)
        error = "only mono or stereo Vorbis from 1000 to 192000 Hz is played";
    else if (frames <= 0 || frames > MAX_FRAMES)
        error = "the Vorbis stream's length is out of range";
    const size_t bytes = error ? 0 : size_t(frames) * size_t(format->channels) * 2;
    uint8_t* samples = nullptr;
    size_t capacity = 0;
    size_t filled = 0;
    int section = 0;
    while (!error && filled < bytes) {
        // The buffer grows with what is decoded: a last page that claims a long stream costs
        // nothing until its audio is really there.
        // realloc, not a vector: a stream too long for the memory is refused rather than ending
        // the process that opened it.
        if (filled == capacity) {
            const size_t grown = std::min(bytes, std::max<size_t>(capacity * 2, size_t(1) << 20));
            uint8_t* larger = static_cast<uint8_t*>(realloc(samples, grown));
            if (!larger) {
                error = "out of memory";
                break;
            }
            samples = larger;
            capacity = grown;
        }
        long got = ov_read(&vorbis, reinterpret_cast<char*>(samples + filled),
                           int(capacity - filled > 65536 ? 65536 : capacity - filled), 0, 2, 1, &section);
        if (got < 0)
            error = "the Vorbis stream is damaged";
        else if (got == 0)
            error = "the Vorbis stream ends before its last page says";
        filled += got > 0 ? size_t(got) : 0;
    }
    char spare[64];
    if (!error && ov_read(&vorbis, spare, sizeof spare, 0, 2, 1, &section) != 0)
        error = "the Vorbis stream goes on past its last page";
    if (!error) {
        *info = WaveInfo{format->channels, int32_t(format->rate), 16, samples, size_t(frames)};
        *pcm = samples;
    } else {
        free(samples);
    }
    ov_clear(&vorbis);
    return error;
}
