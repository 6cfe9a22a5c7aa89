// The SDL2 backend: real windows, keys as window messages, and surfaces shown through a texture.
#include "platform/audio_clock.h"
#include "platform/backend.h"
#include "platform/os.h"
#include "platform/platform_internal.h"
#include "platform/present_schedule.h"
#include "platform/process.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_present.h"
#include "platform/sdl_window_icon.h"
#include "platform/sdl_x11.h"
#include "platform/system.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Presents wait for the screen's refresh unless the show asks for speed.
bool vsync = true;
bool square_pixels;
PresentSchedule schedule;

SdlWindow* sdl(Window* window) {
    return static_cast<SdlWindow*>(window->backend_window);
}

SDL_Window* sdl_of(Window* window) {
    return sdl(window) ? sdl(window)->window : nullptr;
}

Window* window_of(uint32_t sdl_id) {
    for (Window* window : windows_all())
        if (sdl_of(window) && SDL_GetWindowID(sdl_of(window)) == sdl_id) return window;
    return nullptr;
}

void desktop_size(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 1024;
        *height = 768;
    }
}

// Reads the SDL window's real place back into the window record.
void window_read_back(Window* window) {
    int x, y, w, h;
    SDL_GetWindowPosition(sdl_of(window), &x, &y);
    SDL_GetWindowSize(sdl_of(window), &w, &h);
    window->rect = {x - window_frame_left(window), y - window_frame_top(window),
                    x - window_frame_left(window) + w + window_frame_width(window),
                    y - window_frame_top(window) + h + window_frame_height(window)};
}

// The refresh rate of the display the window is on, from its mode (a full-screen window's own
// mode where it set one); 0 when the display does not say.
int32_t display_refresh_hz(SDL_Window* window) {
    SDL_DisplayMode mode;
    const Uint32 full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full == SDL_WINDOW_FULLSCREEN && SDL_GetWindowDisplayMode(window, &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    const int index = SDL_GetWindowDisplayIndex(window);
    return index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
}

// With vsync a present takes its pace from the screen; where the renderer cannot wait for the
// refresh (a software one, a virtual display), presents keep a schedule of their own at the
// display's rate.
void present_pace(Window* window) {
    SdlWindow* side = window_is_live(window) ? sdl(window) : nullptr;
    if (!vsync || (side && side->waits_for_refresh)) return;
    const auto now = std::chrono::steady_clock::now();
    const auto due = schedule_advance(&schedule, now, side ? display_refresh_hz(side->window) : 0);
    if (due > now) std::this_thread::sleep_until(due);
}

bool sdl_init(std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL would turn SIGINT and SIGTERM into a quit event; the show catches them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no display available: ") + SDL_GetError();
        return false;
    }
    // Without a desktop SDL falls back to drivers that show nothing; only a chosen one counts then.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0 ||
                                  std::strcmp(driver, "windows") == 0);
    if (!shows && !std::getenv("SDL_VIDEODRIVER")) {
        *error = std::string("no display available: no desktop to open a window on (video driver ") +
                 (driver ? driver : "none") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

void sdl_shutdown() {
    SDL_Quit();
}

void sdl_window_client_size(int32_t width, int32_t height, int32_t* client_w, int32_t* client_h) {
    int32_t desk_w, desk_h;
    desktop_size(&desk_w, &desk_h);
    // Room for the desktop's panels and the window's frame.
    desk_w -= 64;
    desk_h -= 96;
    const int32_t shown_h = square_pixels ? height : width * 3 / 4;
    // Three times the picture by default, fewer when the desktop is small, never less than once.
    const int32_t scale =
        std::clamp(std::min(desk_w / std::max(1, width), desk_h / std::max(1, shown_h)), 1, 3);
    *client_w = width * scale;
    *client_h = shown_h * scale;
}

bool sdl_window_open(Window* window) {
    const int w = window->rect.right - window->rect.left - window_frame_width(window);
    const int h = window->rect.bottom - window->rect.top - window_frame_height(window);
    // The screen's real pixels, also on a desktop that scales windows up.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (window->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (window->ex_style & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, w), std::max(1, h), flags);
    if (!sdl) return false;
    sdl_window_icon_set(sdl);
    SdlWindow* side = new SdlWindow{};
    side->window = sdl;
    window->backend_window = side;
    window_read_back(window);
    sdl_renderer_create(side, vsync);
    return true;
}

void sdl_window_close(Window* window) {
    SdlWindow* side = sdl(window);
    if (!side) return;
    sdl_renderer_destroy(side);
    if (side->window) SDL_DestroyWindow(side->window);
    delete side;
    window->backend_window = nullptr;
}

void sdl_window_sync(Window* window) {
    if (!sdl_of(window)) return;
    SDL_SetWindowTitle(sdl_of(window), window->title.c_str());
    // While a display device holds the screen through the window, the screen's mode decides its
    // size, not the rectangle the show gives it.
    if (!window->full_screen && !window->exclusive) {
        const int w = window->rect.right - window->rect.left - window_frame_width(window);
        const int h = window->rect.bottom - window->rect.top - window_frame_height(window);
        int cw, ch;
        SDL_GetWindowSize(sdl_of(window), &cw, &ch);
        // Only the size follows the record: the desktop's window manager places the window.
        if (w > 0 && h > 0 && (w != cw || h != ch)) SDL_SetWindowSize(sdl_of(window), w, h);
        window_read_back(window);
    }
    if (window->visible)
        SDL_ShowWindow(sdl_of(window));
    else
        SDL_HideWindow(sdl_of(window));
}

// A window manager makes a full-screen window cover the screen. Without one (a bare X session, a
// kiosk) nothing would: the window then loses its frame and is placed over the screen here.
void sdl_window_set_full_screen(Window* window, bool on) {
    SdlWindow* side = sdl(window);
    if (!side) return;
    if (on && !window_manager_runs(side->window)) {
        SDL_Rect bounds;
        const int index = SDL_GetWindowDisplayIndex(side->window);
        if (index >= 0 && SDL_GetDisplayBounds(index, &bounds) == 0) {
            if (!side->covers_by_hand) {
                SDL_GetWindowPosition(side->window, &side->windowed.x, &side->windowed.y);
                SDL_GetWindowSize(side->window, &side->windowed.w, &side->windowed.h);
            }
            side->covers_by_hand = true;
            SDL_SetWindowBordered(side->window, SDL_FALSE);
            SDL_SetWindowPosition(side->window, bounds.x, bounds.y);
            SDL_SetWindowSize(side->window, bounds.w, bounds.h);
            SDL_RaiseWindow(side->window);
            window->needs_paint = true;
            return;
        }
    }
    if (!on && side->covers_by_hand) {
        side->covers_by_hand = false;
        SDL_SetWindowBordered(side->window, SDL_TRUE);
        SDL_SetWindowSize(side->window, side->windowed.w, side->windowed.h);
        SDL_SetWindowPosition(side->window, side->windowed.x, side->windowed.y);
    }
    SDL_SetWindowFullscreen(side->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) window_read_back(window);
    window->needs_paint = true;
}

void sdl_pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            Window* window = window_of(event.key.windowID);
            const uintptr_t key = sdl_virtual_key(event.key.keysym.sym);
            if (!window || !key || (event.type == SDL_KEYDOWN && event.key.repeat)) continue;
            // With Alt held a key is a system key, as on Windows.
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            const uint32_t message = event.type == SDL_KEYDOWN ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN)
                                                               : (alt ? WM_SYSKEYUP : WM_KEYUP);
            window_post_message(window, message, key, 0);
        } else if (event.type == SDL_WINDOWEVENT) {
            Window* window = window_of(event.window.windowID);
            if (!window) continue;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                window_post_message(window, WM_CLOSE, 0, 0);
                break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
                if (!window->full_screen) window_read_back(window);
                window->needs_paint = true;
                sdl(window)->surface_stale = true;
                break;
            default:
                break;
            }
        } else if (event.type == SDL_QUIT) {
            // The last window was closed through the desktop: its WM_CLOSE is already queued.
        }
    }
}

// Draws the picture and shows it, when there is a window to show it in.
void present_draw(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst) {
    if (!window_is_live(window) || !sdl(window)) return;
    sdl_picture_show(sdl(window), image, src_rect, dst, window->full_screen, square_pixels);
}

// Every present is paced, also one that showed nothing: a show whose window or texture fails must
// not spin a core.
void sdl_present(Window* window, const ScreenImage& image, const Rect& src_rect, const Rect* dst, bool) {
    present_draw(window, image, src_rect, dst);
    present_pace(window);
}

bool sdl_mode_accepted(int32_t, int32_t, int32_t bit_count, PixelFormat* format) {
    // The screen is emulated: 32 bits unless TVKWIN_SCREEN_BITS asks for the look of another depth.
    const char* forced = std::getenv("TVKWIN_SCREEN_BITS");
    return screen_mode_accepted(forced ? std::atoi(forced) : 32, bit_count, format);
}

void sdl_desktop(DisplayMode* mode) {
    desktop_size(&mode->width, &mode->height);
    mode->format = FORMAT_RGB32;
}

void sdl_set_square_pixels(bool on) {
    square_pixels = on;
}

void sdl_set_vsync(bool on) {
    vsync = on;
    for (Window* window : windows_all())
        if (sdl_of(window)) sdl_renderer_create(sdl(window), vsync);
}

// The system's own box where it has one, SDL's otherwise.
void sdl_message_box(const char* text, const char* caption) {
    if (!os_message_box(text, caption))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void sdl_set_cursor_visible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool sdl_shell_open(const char* address) {
#ifdef _WIN32
    return SDL_OpenURL(address) == 0;
#else
    // The desktop's opener, found by its full path and started without a shell; it may outlive the
    // show, so a thread of its own collects its end.
    ChildProcess opener;
    if (!child_start(&opener, {"xdg-open", address}, false, {})) return false;
    std::thread([opener]() mutable { child_wait(&opener); }).detach();
    return true;
#endif
}

// Audio out: an SDL audio device pulling the fill function on SDL's audio thread.
struct SdlAudio {
    SDL_AudioDeviceID device;
    AudioFill fill;
    void* user;
    int32_t buffer_frames;
    // Touched on the audio thread only: the frames asked of the fill, the block being filled included.
    int64_t written;
    int32_t block;
};

void sdl_audio_callback(void* user, Uint8* stream, int length) {
    SdlAudio* audio = static_cast<SdlAudio*>(user);
    audio->block = length / 4;
    audio->written += audio->block;
    audio->fill(reinterpret_cast<int16_t*>(stream), audio->block, audio->user);
}

// The device's buffer, which is also about what a sound server is asked to keep queued: a twelfth
// of a second or more (4096 frames at 44.1 or 48 kHz). A buffer of 23 ms ran dry whenever the
// audio thread or the server's waited that long for a processor, as they do on a busy machine;
// the show's clock follows the frames heard, so a longer buffer costs little sync. Longer still
// brought no fewer gaps on a loaded machine, and a sound server may keep part of what it is asked
// to hold in a sink that plays sooner, which puts the picture behind by up to that part.
uint16_t sdl_audio_buffer_frames(int32_t rate) {
    uint32_t frames = 1024;
    while (frames < uint32_t(rate) / 12 && frames < 32768) frames *= 2;
    return uint16_t(frames);
}

AudioOut* sdl_audio_open(int32_t* rate, AudioFill fill, void* user) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SdlAudio* audio = new SdlAudio{0, fill, user, 0, 0, 0};
    SDL_AudioSpec want{};
    want.freq = *rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = sdl_audio_buffer_frames(*rate);
    want.callback = sdl_audio_callback;
    want.userdata = audio;
    SDL_AudioSpec have{};
    // SDL converts to whatever the hardware wants, so the callback always gets the format and
    // buffer size asked for.
    audio->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio->device == 0) {
        delete audio;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->buffer_frames = have.samples;
    return reinterpret_cast<AudioOut*>(audio);
}

SdlAudio* sdl_audio(AudioOut* out) {
    return reinterpret_cast<SdlAudio*>(out);
}

void sdl_audio_start(AudioOut* out) {
    SDL_PauseAudioDevice(sdl_audio(out)->device, 0);
}
void sdl_audio_lock(AudioOut* out) {
    SDL_LockAudioDevice(sdl_audio(out)->device);
}
void sdl_audio_unlock(AudioOut* out) {
    SDL_UnlockAudioDevice(sdl_audio(out)->device);
}

// SDL tells nothing of what it has played: it asks for a block as the one before starts playing.
int32_t sdl_audio_latency_frames(AudioOut* out) {
    const SdlAudio* audio = sdl_audio(out);
    return audio_latency(audio->written,
                         audio_played_queued(audio->written, audio->block, audio->buffer_frames));
}

// SDL2 drops a device that was unplugged or whose server went away.
bool sdl_audio_lost(AudioOut* out) {
    return SDL_GetAudioDeviceStatus(sdl_audio(out)->device) == SDL_AUDIO_STOPPED;
}

void sdl_audio_close(AudioOut* out) {
    SDL_CloseAudioDevice(sdl_audio(out)->device);
    delete sdl_audio(out);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

extern const Backend sdl2_backend = {
    .name = "sdl2",
    .waits_anywhere = true,
    .screen_in_memory = false,
    .system =
        {
            .init = sdl_init,
            .shutdown = sdl_shutdown,
            .clock_us = monotonic_us,
            .sleep_us = monotonic_sleep_us,
            .shell_open = sdl_shell_open,
        },
    .video =
        {
            .window_open = sdl_window_open,
            .window_close = sdl_window_close,
            .window_sync = sdl_window_sync,
            .window_set_full_screen = sdl_window_set_full_screen,
            .window_client_size = sdl_window_client_size,
            .desktop = sdl_desktop,
            .mode_accepted = sdl_mode_accepted,
            .present = sdl_present,
            .set_vsync = sdl_set_vsync,
            .set_square_pixels = sdl_set_square_pixels,
            .message_box = sdl_message_box,
        },
    .input = {.pump_events = sdl_pump_events, .set_cursor_visible = sdl_set_cursor_visible},
    .audio =
        {
            .open = sdl_audio_open,
            .start = sdl_audio_start,
            .lock = sdl_audio_lock,
            .unlock = sdl_audio_unlock,
            .latency_frames = sdl_audio_latency_frames,
            .lost = sdl_audio_lost,
            .close = sdl_audio_close,
        },
    .test_controls = nullptr,
};
