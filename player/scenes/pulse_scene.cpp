// The pulse scene: two copies of "19.3ds"; each frame the drawn copy's first mesh takes the
// untouched copy's vertices times the pulse factor, and the camera circles its loaded position.
#include "player/scenes/pulse_scene.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/resources/texture.h"
#include "player/runtime/music.h"
#include "player/runtime/startup.h"
#include "player/scenes/scene_rows.h"

#include <cmath>

namespace {

const char* const SCENE_FILE = "19.3ds";

Scene* drawn;           // the copy on screen; its first mesh is rescaled every frame
Scene* untouched;       // never drawn: its first mesh keeps the loaded vertices
const uint32_t* black;  // object 0's texture
const uint32_t* figure; // object 1's texture
float base_position[3];
int32_t beat_time;

// Marks from 1 up to highest_mark restart the pulse.
void pulse_beat(const int32_t* beats, int32_t highest_mark) {
    const int32_t mark = beats[music_row & 63];
    if (mark >= 1 && mark <= highest_mark) beat_time = show_clock();
}

void pulse_render(uint32_t* pixels, const int32_t* beats, int32_t highest_mark) {
    pulse_beat(beats, highest_mark);

    // The difference wraps like the clock itself.
    const int32_t since = int32_t(uint32_t(show_clock()) - uint32_t(beat_time));
    float factor = float(2.0 - 0.001 * since);
    if (factor < 1.0f) factor = 1.0f;

    const MeshObject* source = untouched->objects[0];
    MeshObject* target = drawn->objects[0];
    const int32_t n = target->vertex_count * 3;
    for (int32_t i = 0; i < n; i++) target->vertices[i] = factor * source->vertices[i];

    const int32_t t1 = show_clock();
    const int32_t t2 = show_clock();
    camera_set_position(drawn->camera, float(base_position[0] + 100.0 * std::cos(0.0006 * t2)),
                        float(base_position[1] + 100.0 * std::sin(0.000889 * t1)), base_position[2]);
    scene_render(drawn, pixels);
}

} // namespace

void pulse_scene_init() {
    drawn = static_cast<Scene*>(engine_calloc(1, sizeof(Scene)));
    scene_init(drawn);
    untouched = static_cast<Scene*>(engine_calloc(1, sizeof(Scene)));
    scene_init(untouched);
    black = texture_load_sized("zwart.jpg", 256, 256);
    figure = texture_load_sized("mooier.jpg", 256, 256);
    scene_load_3ds(SCENE_FILE, drawn);
    scene_load_3ds(SCENE_FILE, untouched);
    if (drawn->object_count < 2 || untouched->object_count < 2)
        fatal_error("%s has %d meshes, expected at least 2", SCENE_FILE, drawn->object_count);
    if (drawn->objects[0]->vertex_count != untouched->objects[0]->vertex_count)
        fatal_error("%s: its first mesh read once with %d vertices and once with %d", SCENE_FILE,
                    drawn->objects[0]->vertex_count, untouched->objects[0]->vertex_count);

    drawn->objects[0]->texture = black;
    drawn->objects[0]->render_mode = 1;
    drawn->objects[1]->texture = figure;
    drawn->objects[1]->render_mode = 1;
    for (int32_t i = 0; i < 3; i++) base_position[i] = drawn->camera->position[i];
    beat_time = 0;
}

void pulse_scene_render_a(uint32_t* pixels) {
    pulse_render(pixels, pulse_beats_a, 2);
}

void pulse_scene_render_b(uint32_t* pixels) {
    pulse_render(pixels, pulse_beats_b, 1);
}

void pulse_scene_skip_a() {
    pulse_beat(pulse_beats_a, 2);
}

void pulse_scene_skip_b() {
    pulse_beat(pulse_beats_b, 1);
}

const Scene* pulse_scene_drawn() {
    return drawn;
}
