// The music file written new, and the order and its answer as words of one environment variable:
// "order FRAMES FPS PATH", then "written" or "failed REASON".
#include "platform/capture_music.h"

#include "platform/files.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The order and its answer share one variable. The trailing spaces in ORDERED and FAILED separate
// the keyword from what follows it.
constexpr const char* ORDERED = "order ";
constexpr const char* WRITTEN = "written";
constexpr const char* FAILED = "failed ";

bool starts_with(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

} // namespace

const char* music_file_write(const std::string& path, MusicWrite write, void* user) {
    std::FILE* file = file_create_new(path.c_str());
    if (!file) return std::strerror(errno);
    // errno is taken as the reason right after write returns false, before fclose or file_remove
    // can change it.
    int error = write(file, user) ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) return nullptr;
    // Only a file this call created reaches here. When file_create_new fails, the earlier return
    // leaves the taken name as it was.
    file_remove(path.c_str());
    return std::strerror(error);
}

void music_order_place(const MusicOrder& order) {
    // An empty value withdraws the order, since music_order_find takes only a value that starts
    // with "order ".
    if (order.path.empty()) {
        environment_set(MUSIC_ORDER_VARIABLE, "");
        return;
    }
    // For example, 3600 frames at 60 into cap/music.wav gives "order 3600 60 cap/music.wav". The
    // path comes last, so spaces in it survive parsing.
    const std::string value =
        ORDERED + std::to_string(order.frames) + " " + std::to_string(order.fps) + " " + order.path;
    environment_set(MUSIC_ORDER_VARIABLE, value.c_str());
}

MusicAnswer music_order_answer_take(std::string* why) {
    const char* value = std::getenv(MUSIC_ORDER_VARIABLE);
    MusicAnswer answer = MusicAnswer::none;
    // Any other value, including an order that no library answered, gives none.
    if (value && std::strcmp(value, WRITTEN) == 0) answer = MusicAnswer::written;
    if (value && starts_with(value, FAILED)) {
        answer = MusicAnswer::failed;
        *why = value + std::strlen(FAILED);
    }
    // The variable is emptied whatever it held, so each answer is taken once.
    environment_set(MUSIC_ORDER_VARIABLE, "");
    return answer;
}

bool music_order_find(MusicOrder* order) {
    const char* value = std::getenv(MUSIC_ORDER_VARIABLE);
    if (!value || !starts_with(value, ORDERED)) return false;
    // Two numbers, each followed by one space, then the path whatever it holds.
    const char* at = value + std::strlen(ORDERED);
    int64_t numbers[2] = {};
    for (int64_t& number : numbers) {
        char* end = nullptr;
        number = std::strtoll(at, &end, 10);
        // Each number needs at least one digit, must not be negative, and must be followed by
        // exactly one space.
        if (end == at || *end != ' ' || number < 0) return false;
        at = end + 1;
    }
    // A rate of 0 and an empty path are refused, so a found order always has a positive fps and a
    // file to write.
    if (numbers[1] == 0 || !*at) return false;
    order->frames = numbers[0];
    order->fps = numbers[1];
    order->path = at;
    return true;
}

void music_order_answer(const char* why) {
    // The answer replaces the order in the same variable.
    environment_set(MUSIC_ORDER_VARIABLE, why ? (FAILED + std::string(why)).c_str() : WRITTEN);
}
