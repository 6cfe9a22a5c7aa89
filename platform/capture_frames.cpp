// The frame writer: a frame encoded in memory, then written whole into a new file.
#include "platform/capture_frames.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The name buffer holds 32 bytes; snprintf cuts a longer name short rather than overflowing it.
void frame_path_set(FrameWriter* writer, const std::string& folder, uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, writer->format->name_pattern, number);
    writer->path.assign(folder).append("/").append(name);
}

const char* frame_file_write(FrameWriter* writer, const uint32_t* pixels, int32_t width, int32_t height,
                             bool* created) {
    *created = false;
    // The frame is encoded before any file is created, so a frame that cannot be encoded leaves no
    // file behind.
    if (const char* why = writer->format->encode(writer, pixels, width, height)) return why;
    std::FILE* file = file_create_new(writer->path.c_str());
    if (!file) return std::strerror(errno);
    *created = true;
    // errno is read right after fwrite falls short, before fclose can change it. A close failure
    // is reported only when the write succeeded, so the first error is the one returned.
    int error =
        std::fwrite(writer->bytes.data(), 1, writer->bytes.size(), file) == writer->bytes.size() ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error ? std::strerror(error) : nullptr;
}
