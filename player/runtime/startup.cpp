// Start-up, options, the log banner, fatal errors and the end of the show.
#include "player/runtime/startup.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/music_device.h"
#include "platform/system.h"
#include "player/runtime/run_mode.h"
#include "player/engine3d/engine_tables.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"
#include "player/runtime/random.h"
#include "player/runtime/tables.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string command_line;
int show_command;
FatalHook fatal_hook;
bool music_released, framebuffer_released, display_released;

void upper_case(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

} // namespace

void startup(char* line, int command) {
    upper_case(line);
    command_line = line;
    show_command = command;
    for (int i = 0; i < 256; ++i) random_next();
    write_log_banner();
    show_clock_start();
    tables_init();
    engine_tables_init();
    music_released = framebuffer_released = display_released = false;
}

int startup_show_command() {
    return show_command;
}

bool has_option(char* word) {
    upper_case(word);
    return command_line.find(word) != std::string::npos;
}

bool has_option(const char* word) {
    std::string copy = word;
    return has_option(copy.data());
}

void write_log_banner() {
    if (!has_option("lag")) return;
    // The log is a text file for a system whose lines end in CR LF. Each start replaces it whole
    // (a link at its name included, never what the link points to).
    const std::string plus(65, '+');
    const std::string text = plus + "\r\n+++ " + SHOW_TITLE + "\r\n" + plus + "\r\n";
    const int error = file_replace(output_path("log.txt", ViewerFile::log).c_str(), text.data(), text.size());
    if (error)
        std::fprintf(stderr, "cannot write log.txt: %s: the show goes on without it\n", std::strerror(error));
}

void fatal_error_set_hook(FatalHook hook) {
    fatal_hook = hook;
}

void fatal_error(const char* format, ...) {
    char message[800];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (fatal_hook) fatal_hook(message);
    // Only the first error is told: one met while shutting down after it only ends the run.
    static bool failing;
    if (failing) process_exit(1);
    failing = true;
    capture_abandon();
    // The fade waits, which the page cannot do from wherever an error arises: there the music stops.
    if (!platform_waits_anywhere()) music_stop();
    char box[1024];
    std::snprintf(box, sizeof box, "error: %s\n", message);
    shutdown();
    message_box(box, "error");
    process_exit(1);
}

namespace {

// What the audio thread's fills cost, when a sound output played.
void trace_fill_work() {
    const MusicFillWork work = music_device_fill_work();
    if (work.fills == 0) return;
    std::printf("audio fills %" PRId64 " work mean %.2f%% worst %.2f%% of their time\n", work.fills,
                100.0 * work.share_sum / double(work.fills), 100.0 * work.worst_share);
    std::fflush(stdout);
}

} // namespace

void shutdown() {
    if (!music_released) {
        music_released = true;
        music_fade_out();
        if (show_run().trace) trace_fill_work();
        capture_finish();
    }
    if (!framebuffer_released) {
        framebuffer_released = true;
        display_free_framebuffer();
    }
    if (!display_released) {
        display_released = true;
        display_release();
    }
}

void quit() {
    shutdown();
    // A signal that ended the show gives the status a shell reports for it: 130 or 143.
    const int signal = interrupt_caught();
    process_exit(signal ? 128 + signal : 0);
}
