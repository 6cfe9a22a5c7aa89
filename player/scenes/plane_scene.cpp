// The plane scene: "vlak.3ds" under a rocking camera, its first mesh textured with the previous
// frame, and a grey text strip scrolling over the lower part of the picture.
#include "player/scenes/plane_scene.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/resources/texture.h"
#include "player/runtime/framebuffer.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/runtime/tables.h"

#include <cmath>

int32_t plane_scene_start_time;

void plane_scene_start() {
    plane_scene_start_time = show_clock();
}

namespace {

constexpr int32_t W = SHOW_WIDTH;
constexpr int32_t STRIP_ROWS = 40;
constexpr int32_t STRIP_TOP = 150;
constexpr int32_t SCROLL_USED = 2000; // columns the strip ever reads
constexpr int32_t SCROLL_PERIOD = 1680;

Scene* plane;
const uint32_t* picture; // both meshes' texture until the feedback takes over the first
const uint32_t* scroll;
int32_t scroll_width; // the row length of the scroll picture, at least SCROLL_USED
uint32_t* feedback;
uint32_t* strip;

} // namespace

void plane_scene_init() {
    plane = static_cast<Scene*>(engine_calloc(1, sizeof(Scene)));
    scene_init(plane);
    scene_load_3ds("vlak.3ds", plane);
    if (plane->object_count < 2)
        fatal_error("vlak.3ds has %d meshes, expected at least 2", plane->object_count);
    picture = texture_load_sized("atg7.jpg", 256, 256);
    int32_t height = 0;
    scroll = texture_load("scroll.jpg", &scroll_width, &height);
    if (scroll_width < SCROLL_USED || height < STRIP_ROWS)
        fatal_error("scroll.jpg is %dx%d, expected at least %dx%d", scroll_width, height, SCROLL_USED,
                    STRIP_ROWS);
    for (int32_t i = 0; i < 2; i++) {
        plane->objects[i]->texture = picture;
        plane->objects[i]->render_mode = 1;
    }
    feedback = static_cast<uint32_t*>(engine_calloc(256 * 256, sizeof(uint32_t)));
    strip = static_cast<uint32_t*>(engine_calloc(W * STRIP_ROWS, sizeof(uint32_t)));
}

const Scene* plane_scene_scene() {
    return plane;
}
const uint32_t* plane_scene_feedback() {
    return feedback;
}
const uint32_t* plane_scene_strip() {
    return strip;
}

void plane_scene_capture(const uint32_t* pixels) {
    // 16.16 steps of 200/256 rows and 320/256 columns; texture row 0 takes the frame's bottom row.
    uint32_t* out = feedback;
    for (int32_t v = 0, row_step = 0; v < 256; v++, row_step += 51200) {
        const uint32_t* row = pixels + (199 - (row_step >> 16)) * W;
        for (int32_t u = 0, column_step = 0; u < 256; u++, column_step += 81920)
            *out++ = row[column_step >> 16];
    }
}

void plane_scene_strip_build(double travel) {
    // From 2^53 on every double is whole, so its place in the period is exact and keeps the
    // conversions below in range; a travel that is not finite shows the start.
    if (!std::isfinite(travel))
        travel = 0.0;
    else if (std::fabs(travel) >= 0x1p53)
        travel = std::fmod(travel, SCROLL_PERIOD);
    // Whole pixels round up; a travel before the start still lands inside the period.
    int64_t whole = int64_t(std::ceil(travel)) % SCROLL_PERIOD;
    if (whole < 0) whole += SCROLL_PERIOD;
    const int32_t fraction = int32_t(int64_t(float(travel) * 256.0f) & 255);
    const int32_t rest = 256 - fraction;
    for (int32_t r = 0; r < STRIP_ROWS; r++) {
        const uint32_t* source = scroll + r * scroll_width + whole;
        uint32_t* out = strip + r * W;
        for (int32_t c = 0; c < W; c++) {
            const uint32_t a = source[c] & 255;
            const uint32_t b = source[c + 1] & 255;
            const uint32_t g = (b * fraction + a * rest) >> 8;
            out[c] = (g << 16) | (g << 8) | g;
        }
    }
}

void plane_scene_render(uint32_t* pixels) {
    fill_pixels(pixels, 0);
    scene_render(plane, pixels);
    plane_scene_capture(pixels);
    plane->objects[0]->texture = feedback;

    const int32_t t1 = show_clock();
    const int32_t t2 = show_clock();
    camera_set_roll(plane->camera, float(30.0 * std::cos(0.000422 * t1) + 40.0 * std::sin(0.0003 * t2)));
    const int32_t t3 = show_clock();
    camera_set_position(plane->camera, 0.0f, float(270.0 + 30.0 * std::sin(0.0013434 * t3)), 0.0f);

    const int32_t since = int32_t(uint32_t(show_clock()) - uint32_t(plane_scene_start_time));
    plane_scene_strip_build(since * 0.027);
    add_saturated_row(pixels + STRIP_TOP * W, strip, W * STRIP_ROWS);
}
