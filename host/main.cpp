// part1-host: loads the plug-in part1.dat (from this program's folder or the installed library folder),
// calls its `lag` and exits 0 when the show is over, 1 when it could not be played or captured whole.
#include "platform/capture_session.h"
#include "platform/command_line.h"
#include "platform/library.h"
#include "platform/program.h"
#include "platform/session.h"
#include "platform/system.h"
#include "player/runtime/startup.h"

#include <cstdio>
#include <string>

namespace {

// The options, in the help's order; a new one is its row here, its enumerator and its case in main.
enum class HostOption { headless, capture, capture_size, fps, frame_hashes, help, version };

constexpr OptionRow HOST_OPTIONS[] = {
    {int32_t(HostOption::headless), "--headless", OptionValue::none, nullptr, 0, 0,
     "no window and no sound device; the show runs in virtual time"},
    {int32_t(HostOption::capture), "--capture", OptionValue::folder, "DIR", 0, 0,
     "headless, and every frame (DIR/frame00000.tga...) and the music as heard\n"
     "(DIR/music.wav) are written to DIR"},
    {int32_t(HostOption::capture_size), "--capture-size", OptionValue::size, "WxH", 0, 0,
     "every captured frame the window's picture at that size, from 320x200\n"
     "to 3840x2880 (default: the frame's own, 320x240)"},
    {int32_t(HostOption::fps), "--fps", OptionValue::number, "N", 1, 1000,
     "frames a second of virtual time (default 60, 30 when capturing)"},
    {int32_t(HostOption::frame_hashes), "--frame-hashes", OptionValue::number, "K", 1, 1000000,
     "headless, and a hash of one frame in K is printed: \"frame F hash H\""},
    {int32_t(HostOption::help), "--help", OptionValue::none, nullptr, 0, 0, nullptr},
    {int32_t(HostOption::version), "--version", OptionValue::none, nullptr, 0, 0, nullptr},
};
static_assert(options_in_id_order(HOST_OPTIONS), "the rows in their enumerators' order");

// The help: options, exit statuses and the variables the plug-in reads.
void usage_print() {
    printf("usage: %s %s\n", program_name(), options_synopsis(HOST_OPTIONS).c_str());
    options_help_write(stdout, HOST_OPTIONS, 17);
    printf("a value may also follow an equals sign: --capture=DIR, --fps=30\n"
           "exit status:\n"
           "  0    the show is over, or Escape ended it\n"
           "  1    the show could not start, or a capture failed (said on stderr)\n"
           "  2    a wrong command line\n"
           "  130  SIGINT (Ctrl-C) ended the show, or a signal ended a capture\n"
           "  143  SIGTERM ended the show\n"
           "environment (the options set them for the plug-in):\n"
           "  TVKWIN_BACKEND       %s\n"
           "  TVKWIN_SCALER        gpu or cpu: where the picture is scaled to the window\n"
           "  TVKWIN_FPS           frames a second of virtual time\n"
           "  TVKWIN_CAPTURE_DIR   the capture's folder\n"
           "  TVKWIN_CAPTURE_SIZE  the size of its frames, WxH\n"
           "  TVKWIN_FRAME_HASHES  a hash of one frame in K\n"
           "  TVKWIN_ESCAPE_MS     an Escape once that much virtual time has passed (for tests)\n",
           backend_names_listed().c_str());
}

} // namespace

int main(int argc, char** argv) {
    program_start(&argc, &argv, "part1-host");
    bool headless = false;
    const char* capture = nullptr;
    int32_t fps = 0;
    int32_t hashes = 0;
    const char* size = nullptr;
    for (int i = 1; i < argc; i++) {
        ArgumentRead read;
        const ArgumentKind kind = argument_read(HOST_OPTIONS, argc, argv, &i, &read);
        if (kind == ArgumentKind::other) argument_refuse(read.text);
        if (kind != ArgumentKind::option) return 2;
        switch (HostOption(read.option->id)) {
        case HostOption::help:
            usage_print();
            return 0;
        case HostOption::version:
            printf("%s\n", SHOW_TITLE);
            return 0;
        case HostOption::headless:
            headless = true;
            break;
        case HostOption::capture:
            capture = read.text;
            break;
        case HostOption::capture_size:
            size = read.text;
            break;
        case HostOption::fps:
            fps = read.number;
            break;
        case HostOption::frame_hashes:
            hashes = read.number;
            headless = true;
            break;
        }
    }
    bool created = false;
    if (capture) {
        // The folder is checked before anything is written, and an earlier capture is never mixed in.
        std::string why;
        if (!capture_folder_ready(capture, &created, &why)) {
            fprintf(stderr, "%s: %s\n", program_name(), why.c_str());
            return 1;
        }
        headless = true;
    }
    // The plug-in captures only when asked here, whatever the environment this program inherited.
    environment_set(CAPTURE_VARIABLE, capture ? capture : "");
    environment_set(CAPTURE_SIZE_VARIABLE, capture && size ? size : "");
    if (fps == 0) fps = capture ? 30 : 60;
    // The plug-in takes no options: the choice reaches it through its environment.
    if (headless) {
        environment_set(BACKEND_VARIABLE, HEADLESS_BACKEND);
        environment_set(FPS_VARIABLE, std::to_string(fps).c_str());
        if (hashes) environment_set(HASHES_VARIABLE, std::to_string(hashes).c_str());
    }
    Library* plugin = library_load("part1.dat");
    auto lag = plugin ? reinterpret_cast<void (*)()>(library_symbol(plugin, "lag")) : nullptr;
    if (!lag) {
        if (plugin) {
            fprintf(stderr, "%s: part1.dat does not export lag\n", program_name());
            library_free(plugin);
        } else {
            fprintf(stderr, "%s: %s\n", program_name(), library_error());
        }
        // The run failed before the show: a folder made for it goes again.
        if (created) folder_remove(capture);
        return 1;
    }
    lag();
    library_free(plugin);
    // An exit, not a return: in the page main has long returned to the browser once the show
    // waited for a frame, and only an exit ends the run there. A show or a capture that failed
    // ended the run itself.
    process_exit(0);
}
