// part1-host: loads the plug-in part1.dat (from this program's folder or the installed library folder),
// calls its `lag` and exits 0 when the show is over, 1 when it could not be played or captured whole.
#include "platform/capture_session.h"
#include "platform/library.h"
#include "platform/program.h"
#include "platform/session.h"
#include "platform/system.h"
#include "player/runtime/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The help: options, exit statuses and the variables the plug-in reads.
void usage_print(FILE* out) {
    fprintf(out,
            "usage: %s [--headless] [--capture DIR] [--capture-size WxH] [--fps N] [--frame-hashes K]\n"
            "  --headless     no window and no sound device; the show runs in virtual time\n"
            "  --capture DIR  headless, and every frame (DIR/frame00000.tga...) and the music as heard\n"
            "                 (DIR/music.wav) are written to DIR\n"
            "  --capture-size WxH  every captured frame the window's picture at that size, from 320x200\n"
            "                 to 3840x2880 (default: the frame's own, 320x240)\n"
            "  --fps N        frames a second of virtual time (default 60, 30 when capturing)\n"
            "  --frame-hashes K  headless, and a hash of one frame in K is printed: \"frame F hash H\"\n"
            "  --help, --version\n"
            "a value may also follow an equals sign: --capture=DIR, --fps=30\n"
            "exit status:\n"
            "  0    the show is over, or Escape ended it\n"
            "  1    the show could not start, or a capture failed (said on stderr)\n"
            "  2    a wrong command line\n"
            "  130  SIGINT (Ctrl-C) ended the show, or a signal ended a capture\n"
            "  143  SIGTERM ended the show\n"
            "environment (the options set them for the plug-in):\n"
            "  TVKWIN_BACKEND       sdl2 or headless\n"
            "  TVKWIN_SCALER        gpu or cpu: where the picture is scaled to the window\n"
            "  TVKWIN_FPS           frames a second of virtual time\n"
            "  TVKWIN_CAPTURE_DIR   the capture's folder\n"
            "  TVKWIN_CAPTURE_SIZE  the size of its frames, WxH\n"
            "  TVKWIN_FRAME_HASHES  a hash of one frame in K\n"
            "  TVKWIN_ESCAPE_MS     an Escape once that much virtual time has passed (for tests)\n",
            program_name());
}

// Whether argv[*i] is the option `name`, written `name VALUE` (the value is taken) or
// `name=VALUE`; *value is then the value, nullptr when it is missing.
bool option_take(const char* name, int argc, char** argv, int* i, const char** value) {
    const size_t length = strlen(name);
    const char* argument = argv[*i];
    if (strncmp(argument, name, length) != 0) return false;
    if (argument[length] == '=')
        *value = argument + length + 1;
    else if (argument[length] == '\0')
        *value = *i + 1 < argc ? argv[++*i] : nullptr;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    program_start(&argc, &argv, "part1-host");
    bool headless = false;
    const char* capture = nullptr;
    long fps = 0;
    const char* hashes = nullptr;
    const char* size = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* value = nullptr;
        if (strcmp(argv[i], "--help") == 0) {
            usage_print(stdout);
            return 0;
        } else if (strcmp(argv[i], "--version") == 0) {
            printf("%s\n", SHOW_TITLE);
            return 0;
        } else if (strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (option_take("--capture", argc, argv, &i, &value) && value) {
            capture = value;
        } else if (option_take("--capture-size", argc, argv, &i, &value)) {
            int32_t width, height;
            if (!capture_size_parse(value, &width, &height)) {
                fprintf(stderr, "%s: --capture-size needs WxH from %dx%d to %dx%d\n", program_name(),
                        CAPTURE_SIZE_MIN_W, CAPTURE_SIZE_MIN_H, CAPTURE_SIZE_MAX_W, CAPTURE_SIZE_MAX_H);
                return 2;
            }
            size = value;
        } else if (option_take("--frame-hashes", argc, argv, &i, &value) && value) {
            char* end = nullptr;
            const long every = strtol(value, &end, 10);
            if (end == value || *end != 0 || every < 1) {
                fprintf(stderr, "%s: --frame-hashes takes a whole number from 1\n", program_name());
                return 2;
            }
            hashes = value;
            headless = true;
        } else if (option_take("--fps", argc, argv, &i, &value) && value) {
            char* end = nullptr;
            fps = strtol(value, &end, 10);
            if (end == value || *end != 0 || fps < 1 || fps > 1000) {
                fprintf(stderr, "%s: --fps takes a whole number from 1 to 1000\n", program_name());
                return 2;
            }
        } else {
            usage_print(stderr);
            return 2;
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
        char number[16];
        snprintf(number, sizeof number, "%ld", fps);
        environment_set(BACKEND_VARIABLE, "headless");
        environment_set(FPS_VARIABLE, number);
        if (hashes) environment_set(HASHES_VARIABLE, hashes);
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
