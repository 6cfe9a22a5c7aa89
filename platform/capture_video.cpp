// ffmpeg started on the capture's files: the encoder that takes the frames, then the join.
#include "platform/capture_video.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// x264's threads on any machine: as many as most machines have cores.
constexpr int32_t VIDEO_THREADS = 8;

// The n-th file handed to ffmpeg is its descriptor 3 + n. "file:" keeps a folder's name from ever
// being read as a protocol.
std::string handed_file(int n) {
    return "file:/dev/fd/" + std::to_string(3 + n);
}

// A command's arguments, one a word: none of those given here holds a space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> split;
    for (size_t at = 0, end; at < line.size(); at = end + 1) {
        end = std::min(line.find(' ', at), line.size());
        if (end > at) split.push_back(line.substr(at, end - at));
    }
    return split;
}

} // namespace

int video_start(VideoProcess* video, const std::string& folder, int32_t width, int32_t height,
                const std::string& rate) {
    video->path = folder + "/video.mp4";
    video->video = file_create_new(video->path.c_str());
    if (!video->video) return errno;
    // The frames come in the encoder's own form, at their final size with square pixels; x264 is
    // bit-exact on every processor, and a fixed number of threads keeps its choices the same on any
    // machine: two captures give the same bytes. The preset and the quality are the README's choice.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::vector<std::string> command = words(
        "ffmpeg -nostdin -loglevel error -y -f rawvideo -pixel_format yuv420p -video_size " + size +
        " -framerate " + rate +
        " -i pipe:0 -vf setsar=1 -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "
        "-chroma_sample_location center -c:v libx264 -preset superfast -crf 23 -threads " +
        std::to_string(VIDEO_THREADS) + " -fflags +bitexact -flags:v +bitexact -map_metadata -1 -f mp4 " +
        handed_file(0));
    if (child_start(&video->encoder, command, true, {video->video}) && video->encoder.input) return 0;
    video_close(video);
    file_remove(video->path.c_str());
    return 0;
}

bool video_frame_write(VideoProcess* video, const uint8_t* planes, size_t size) {
    return std::fwrite(planes, 1, size, video->encoder.input) == size;
}

bool video_encoder_end(VideoProcess* video) {
    return child_wait(&video->encoder) == 0;
}

const char* video_join(VideoProcess* video, std::FILE* music, const std::string& show, bool* made) {
    std::FILE* show_file = file_create_new(show.c_str());
    *made = show_file != nullptr;
    if (!show_file) return std::strerror(errno);
    const std::vector<std::string> command =
        words("ffmpeg -nostdin -loglevel error -y -i " + handed_file(0) + " -i " + handed_file(1) +
              " -c:v copy -c:a aac -b:a 192k -fflags +bitexact -map_metadata -1 -f mp4 " + handed_file(2));
    ChildProcess join;
    const bool joined =
        child_start(&join, command, false, {video->video, music, show_file}) && child_wait(&join) == 0;
    std::fclose(show_file);
    if (!joined) return "ffmpeg failed to join the video and show.wav";
    video_close(video);
    file_remove(video->path.c_str());
    return nullptr;
}

void video_close(VideoProcess* video) {
    if (video->encoder.id) child_wait(&video->encoder);
    if (video->video) std::fclose(video->video);
    video->video = nullptr;
}
