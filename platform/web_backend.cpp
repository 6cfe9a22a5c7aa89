// The web backend: the page's canvas holds the picture at whole multiples and the browser shows it
// at 4:3, smoothing only the last step; the page's keys become window messages, Web Audio plays
// the music, and every present and sleep yields to the browser. The page (index.html) hands its
// canvas, audio context and key queue in Module.page.
#include "platform/audio_clock.h"
#include "platform/backend.h"
#include "platform/sharp_scale.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

namespace {

bool vsync = true;
bool square_pixels = false;
// The picture as the canvas takes it (R, G, B, A bytes); the browser does the scaling.
std::vector<uint32_t> picture;

// Window messages of the keys pressed since the last pump: (message, key code) pairs.
constexpr int32_t KEY_QUEUE = 32;
int32_t key_events[2 * KEY_QUEUE];

} // namespace

// One output at a time, as the page has one audio context. The page asks for blocks of up to
// AUDIO_BLOCK_FRAMES whenever its output has room (sound.js).
constexpr int32_t AUDIO_BLOCK_FRAMES = 1024;

struct AudioOut {
    AudioFill fill;
    void* user;
    int32_t rate;
    int64_t written; // frames handed to the page
    int32_t filling; // frames of the block being filled, while the fill runs
    int16_t samples[2 * AUDIO_BLOCK_FRAMES];
};

namespace {

AudioOut audio_out;
bool audio_in_use;

// The page's side is JavaScript, which the C++ formatter would break.
// clang-format off

// The page's stage in device pixels: the area a picture may fill.
EM_JS(void, web_js_stage_size, (int32_t * width, int32_t* height), {
    const stage = Module.page.stage;
    const ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.max(1, Math.round(stage.clientWidth * ratio));
    HEAP32[height >> 2] = Math.max(1, Math.round(stage.clientHeight * ratio));
});

// Shows width x height RGBA pixels: drawn without smoothing onto a canvas of grown_w x grown_h
// (whole multiples of the picture), which the browser shows smoothed at shown_w x shown_h device
// pixels, centred on the stage (the stage's black shows around it).
EM_JS(void, web_js_show, (const uint32_t* pixels, int32_t width, int32_t height, int32_t grown_w, int32_t grown_h,
                          int32_t shown_w, int32_t shown_h), {
    const page = Module.page;
    const canvas = page.canvas;
    if (!page.image || page.image.width != width || page.image.height != height) {
        page.picture = document.createElement('canvas');
        page.picture.width = width;
        page.picture.height = height;
        page.pictureContext = page.picture.getContext('2d', {alpha : false});
        page.image = page.pictureContext.createImageData(width, height);
    }
    if (canvas.width != grown_w || canvas.height != grown_h || !page.context) {
        canvas.width = grown_w;
        canvas.height = grown_h;
        page.context = canvas.getContext('2d', {alpha : false});
    }
    const ratio = window.devicePixelRatio || 1;
    const shown = [shown_w, shown_h, ratio].join();
    if (page.shown != shown) {
        page.shown = shown;
        canvas.style.width = (shown_w / ratio) + 'px';
        canvas.style.height = (shown_h / ratio) + 'px';
    }
    page.image.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    page.pictureContext.putImageData(page.image, 0, 0);
    // A canvas that changed size has its settings back at their defaults.
    page.context.imageSmoothingEnabled = false;
    page.context.drawImage(page.picture, 0, 0, grown_w, grown_h);
});

// Hands control to the browser until its next screen refresh, or at once when presents are not
// paced (a message to the page comes back sooner than a timer).
EM_ASYNC_JS(void, web_js_yield, (int32_t to_refresh), {
    await new Promise(resolve => {
        if (to_refresh) {
            requestAnimationFrame(() => resolve());
        } else {
            // Closed once it has answered: an open port that listens stays alive, and with it the run.
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                channel.port1.close();
                resolve();
            };
            channel.port2.postMessage(0);
        }
    });
});

EM_ASYNC_JS(void, web_js_sleep, (double milliseconds), {
    await new Promise(resolve => setTimeout(resolve, milliseconds));
});

// Moves the page's queued keys into events (pairs of message and key code); returns how many.
EM_JS(int32_t, web_js_keys_take, (int32_t * events, int32_t capacity), {
    const keys = Module.page.keys;
    const count = Math.min(keys.length, capacity);
    for (let i = 0; i < count; i++) {
        HEAP32[(events >> 2) + 2 * i] = keys[i][0];
        HEAP32[(events >> 2) + 2 * i + 1] = keys[i][1];
    }
    keys.splice(0, count);
    return count;
});

// The page's full screen follows the show's, and the show's the page's (index.html).
EM_JS(void, web_js_full_screen, (int32_t on), { Module.page.fullScreen(Boolean(on)); });

EM_JS(void, web_js_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, web_js_cursor, (int32_t visible), { Module.page.canvas.style.cursor = visible ? 'default' : 'none'; });

EM_JS(void, web_js_message, (const char* text), { Module.page.showMessage(UTF8ToString(text)); });

EM_JS(int32_t, web_js_open, (const char* address), {
    return window.open(UTF8ToString(address), '_blank', 'noopener') ? 1 : 0;
});

// Offers the screenshots the show has written since the last look (after F1) as downloads.
EM_JS(void, web_js_files_offer, (), {
    const page = Module.page;
    if (!page.shotWanted) return;
    page.shotWanted--;
    for (const name of FS.readdir('.')) {
        if (!name.startsWith('shot') || !name.endsWith('.tga') || page.offered.has(name)) continue;
        page.offered.add(name);
        page.offerFile(name, FS.readFile(name));
        page.shotWanted = 0;
    }
});

// Web Audio through the page's sound.js: the output of this run, its rate, its start, what it has
// played and its blocks.
EM_JS(int32_t, web_js_audio_open, (int32_t * rate), {
    const page = Module.page;
    const pull = (frames) => Module._web_audio_pull(frames);
    page.output = page.audio ? sound_output_open(page.audio, pull) : null;
    if (!page.output) return 0;
    HEAP32[rate >> 2] = page.output.rate;
    return 1;
});

EM_JS(void, web_js_audio_start, (), { sound_output_start(Module.page.output, Module.page.audio); });

// 1 when the output is lost for good (the page then says so), else 0.
EM_JS(int32_t, web_js_audio_lost, (), {
    const page = Module.page;
    if (!sound_output_lost(page.output, page.audio, page.clickedAt)) return 0;
    page.soundLost();
    return 1;
});

// The output's frame 0 was heard at context time *origin, and context time *stamp was being heard
// *age seconds ago. 1 when it says so, 0 before it has played.
EM_JS(int32_t, web_js_audio_heard, (double* origin, double* stamp, double* age), {
    const page = Module.page;
    const heard = sound_output_heard(page.output, page.audio);
    if (!heard) return 0;
    HEAPF64[origin >> 3] = heard[0];
    HEAPF64[stamp >> 3] = heard[1];
    HEAPF64[age >> 3] = heard[2];
    return 1;
});

EM_JS(void, web_js_audio_post, (const int16_t* samples, int32_t frames), {
    sound_output_post(Module.page.output, HEAP16, samples >> 1, frames);
});

EM_JS(void, web_js_audio_close, (), {
    const page = Module.page;
    if (page.output) sound_output_close(page.output);
    page.output = null;
});

EM_JS(int32_t, web_js_has_page, (), { return Module.page && Module.page.canvas ? 1 : 0; });

// clang-format on

bool web_init(std::string* error) {
    if (web_js_has_page()) return true;
    *error = "no page to show the show in";
    return false;
}

void web_shutdown() {}

bool web_window_open(Window*) {
    return true;
}
void web_window_close(Window*) {}
void web_window_sync(Window* window) {
    web_js_title(window->title.c_str());
}
void web_window_set_full_screen(Window* window, bool on) {
    web_js_full_screen(on);
    window->needs_paint = true;
}

void web_window_client_size(int32_t width, int32_t height, int32_t* client_w, int32_t* client_h) {
    int32_t stage_w = 0, stage_h = 0;
    web_js_stage_size(&stage_w, &stage_h);
    *client_w = std::max(width, stage_w);
    *client_h = std::max(height, stage_h);
}

void web_desktop(DisplayMode* mode) {
    int32_t w = 0, h = 0;
    web_js_stage_size(&w, &h);
    *mode = {std::max(w, 320), std::max(h, 200), FORMAT_RGB32};
}

bool web_mode_accepted(int32_t, int32_t, int32_t bit_count, PixelFormat* format) {
    return screen_mode_accepted(32, bit_count, format);
}

// The largest rectangle of the picture's shape (4:3, or its own with square pixels) on the stage,
// at least one pixel.
void stage_fit(int32_t stage_w, int32_t stage_h, int32_t aspect_w, int32_t aspect_h, int32_t* w, int32_t* h) {
    picture_fit(stage_w, stage_h, aspect_w, aspect_h, w, h);
    *w = std::max(*w, 1);
    *h = std::max(*h, 1);
}

void web_present(Window*, const ScreenImage& image, const Rect& src_rect, const Rect*, bool) {
    const int32_t w = src_rect.right - src_rect.left, h = src_rect.bottom - src_rect.top;
    if (w > 0 && h > 0 && image.bits) {
        int32_t stage_w = 0, stage_h = 0, out_w = 0, out_h = 0;
        web_js_stage_size(&stage_w, &stage_h);
        stage_fit(stage_w, stage_h, square_pixels ? w : 4, square_pixels ? h : 3, &out_w, &out_h);
        picture.resize(size_t(w) * size_t(h));
        const int32_t bytes = pixel_format_bytes(image.format);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* src =
                image.bits + size_t(src_rect.top + y) * image.pitch + size_t(src_rect.left) * bytes;
            expand_row_to_rgb32(src, image.format, w, &picture[size_t(y) * size_t(w)]);
        }
        // 0x00RRGGBB words become the bytes R, G, B and an opaque alpha.
        for (uint32_t& p : picture) p = (__builtin_bswap32(p) >> 8) | 0xFF000000u;
        // The smallest whole multiple that covers the picture's place: the browser's linear step
        // then only shrinks, as the sharp scale does.
        const int32_t kx = (out_w + w - 1) / w, ky = (out_h + h - 1) / h;
        web_js_show(picture.data(), w, h, w * kx, h * ky, out_w, out_h);
    }
    web_js_yield(vsync);
}

void web_set_vsync(bool on) {
    vsync = on;
}
void web_set_square_pixels(bool on) {
    square_pixels = on;
}

// Keys go to the foreground window, else the newest live one, as the page has one window.
Window* key_window() {
    Window* window = window_foreground();
    if (window && window_is_live(window)) return window;
    const std::vector<Window*>& all = windows_all();
    return all.empty() ? nullptr : all.back();
}

void web_pump_events() {
    const int32_t count = web_js_keys_take(key_events, KEY_QUEUE);
    Window* window = key_window();
    for (int32_t i = 0; i < count && window; ++i)
        window_post_message(window, uint32_t(key_events[2 * i]), uintptr_t(key_events[2 * i + 1]), 0);
    web_js_files_offer();
}

void web_set_cursor_visible(bool visible) {
    web_js_cursor(visible);
}
void web_message_box(const char* text, const char*) {
    web_js_message(text);
}
bool web_shell_open(const char* address) {
    return address && web_js_open(address);
}

AudioOut* web_audio_open(int32_t* rate, AudioFill fill, void* user) {
    if (audio_in_use || !fill || !web_js_audio_open(rate)) return nullptr;
    audio_in_use = true;
    audio_out.fill = fill;
    audio_out.user = user;
    audio_out.rate = *rate;
    audio_out.written = 0;
    audio_out.filling = 0;
    return &audio_out;
}

void web_audio_start(AudioOut*) {
    web_js_audio_start();
}
// Fills run between the show's steps, never during one: nothing to hold off.
void web_audio_lock(AudioOut*) {}
void web_audio_unlock(AudioOut*) {}
int32_t web_audio_latency_frames(AudioOut* out) {
    double origin = 0, stamp = 0, age = 0;
    const int32_t heard = web_js_audio_heard(&origin, &stamp, &age);
    const int64_t played = heard ? audio_played_at(origin, stamp, age, out->rate) : 0;
    return audio_latency(out->written + out->filling, played);
}
bool web_audio_lost(AudioOut*) {
    return web_js_audio_lost() != 0;
}

void web_audio_close(AudioOut*) {
    if (!audio_in_use) return;
    web_js_audio_close();
    audio_in_use = false;
}

uint64_t web_clock_us() {
    return uint64_t(emscripten_get_now() * 1000.0);
}
void web_sleep_us(uint64_t microseconds) {
    web_js_sleep(double(microseconds) / 1000.0);
}

} // namespace

// Called by the page when its output has room: renders the next frames and hands them over.
extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_pull(int32_t frames) {
    frames = std::clamp(frames, 0, AUDIO_BLOCK_FRAMES);
    if (!audio_in_use || frames == 0) return;
    // The fill asks for the latency with this block counted as written.
    audio_out.filling = frames;
    audio_out.fill(audio_out.samples, frames, audio_out.user);
    audio_out.filling = 0;
    audio_out.written += frames;
    web_js_audio_post(audio_out.samples, frames);
}

extern const Backend web_backend = {
    .name = "web",
    .waits_anywhere = false,
    .screen_in_memory = false,
    .system =
        {
            .init = web_init,
            .shutdown = web_shutdown,
            .clock_us = web_clock_us,
            .sleep_us = web_sleep_us,
            .shell_open = web_shell_open,
        },
    .video =
        {
            .window_open = web_window_open,
            .window_close = web_window_close,
            .window_sync = web_window_sync,
            .window_set_full_screen = web_window_set_full_screen,
            .window_client_size = web_window_client_size,
            .desktop = web_desktop,
            .mode_accepted = web_mode_accepted,
            .present = web_present,
            .set_vsync = web_set_vsync,
            .set_square_pixels = web_set_square_pixels,
            .message_box = web_message_box,
        },
    .input = {.pump_events = web_pump_events, .set_cursor_visible = web_set_cursor_visible},
    .audio =
        {
            .open = web_audio_open,
            .start = web_audio_start,
            .lock = web_audio_lock,
            .unlock = web_audio_unlock,
            .latency_frames = web_audio_latency_frames,
            .lost = web_audio_lost,
            .close = web_audio_close,
        },
    .test_controls = nullptr,
};
